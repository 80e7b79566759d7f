// The file that lire -o and forme -o write, checked before anything is sent: a user who named a
// folder, a device or a folder that is not there learns it at once, not after the read.
#pragma once

#include <optional>
#include <string>

// The name the ".txt" rule gives `donne` into `nom`; then, when that file cannot be written, or
// is a file the rule leads to that the user did not name, the message that says so.
std::optional<std::string> RefusSortie(const std::string &donne, std::string &nom);
