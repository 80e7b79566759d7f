// Files by name, read or replaced whole. Names are UTF-8 on Windows; elsewhere the bytes the
// system takes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Whether anything, a link included, goes by the name `nom`.
bool CheminExiste(const std::string &nom);

// Puts the first `maximum` bytes of the file `nom` (all of them when it is shorter) into
// `octets`. Returns why the file could not be read, in the system's words, or nothing.
std::optional<std::string> LireDebutFichier(const std::string &nom, std::size_t maximum,
                                            std::string &octets);

// Makes `octets` the whole content of the file `nom`, so that a failure leaves the old file as
// it was: written beside it, then renamed over it, keeping its permissions (on Linux a link is
// followed to the file it names). Where the folder takes no new file, the file is written in
// place, as a plain overwrite does. A read-only file or a folder is refused. Returns why it
// failed, in the system's words, or nothing.
std::optional<std::string> RemplacerFichier(const std::string &nom, std::string_view octets);
