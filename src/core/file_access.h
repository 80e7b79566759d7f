// Files by name, read or replaced whole. Names are UTF-8 on Windows; elsewhere the bytes the
// system takes, which need not be UTF-8 (see file_name.h). Only a regular file is read, and what
// a name leads to is known before anything that could wait (a named pipe without a writer, a
// terminal, a device) is opened. Every reason given is French, whatever the locale, without a
// capital or a full stop, as the table file's reasons are (textes::EnPhrase makes a sentence).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Whether anything, a link included, goes by the name `nom`.
bool CheminExiste(const std::string &nom);

// The characters after which a path's last name begins: "/"; on Windows either slash and a
// drive letter's colon.
extern const char *const SeparateursChemin;

// Puts the first `maximum` bytes of the regular file `nom` (all of them when it is shorter)
// into `octets`. A folder, a device, a named pipe or a socket is refused at once, without being
// opened. Returns why the file could not be read, or nothing.
std::optional<std::string> LireDebutFichier(const std::string &nom, std::size_t maximum,
                                            std::string &octets);

// Makes `octets` the whole content of the file `nom`, so that a failure leaves the old file as
// it was: written beside it, then renamed over it, keeping its permissions (on Linux a link is
// followed to the file it names). Where the folder takes no new file, the file is written in
// place, as a plain overwrite does. A read-only file, or anything that is not a regular file,
// is refused. Returns why it failed, or nothing.
std::optional<std::string> RemplacerFichier(const std::string &nom, std::string_view octets);

// When the name leads to something that is not a regular file (a folder, a device, a named pipe;
// on Windows also a device name such as NUL or COM1), what it is, as a reason; nothing otherwise,
// also when nothing goes by that name.
std::optional<std::string> NatureNonOrdinaire(const std::string &nom);

// Why RemplacerFichier would refuse `nom`, found beforehand without writing anything: what the
// name leads to, a file the user may not write, a folder that is not there or takes no new file.
// Nothing when the replace may go ahead.
std::optional<std::string> VerifierRemplacement(const std::string &nom);
