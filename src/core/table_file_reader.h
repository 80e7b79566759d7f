// Reading a table file back: what the save writes, and what a person may make of it in an
// editor (other line ends, a byte-order mark, spaces, the lines in another order).
#pragma once

#include "protocol.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

// A table file is about 130 bytes; anything beyond this is no table and is not read whole.
inline constexpr std::size_t TailleMaxFichierTable = 64 * 1024;

struct ErreurFichierTable {
    // The faulty line, counted from 1, or 0 when the fault lies with the file as a whole.
    int ligne;
    // What is wrong, in French (UTF-8), without a capital or a full stop; what it quotes from
    // the file is cut short.
    std::string raison;

    bool operator==(const ErreurFichierTable &) const = default;
};

// The nine values, or what is wrong and where.
using LectureFichierTable = std::variant<TableauPwm, ErreurFichierTable>;

// Each of PWM0 to PWM8 exactly once as "PWMn: v" with v a decimal 0 to 255, spaces allowed
// around the name, the colon and the value; besides them only blank lines and one "Date:"
// line, whose text is not checked. Lines end with CR LF CR, CR LF, LF or CR.
LectureFichierTable LireFichierTable(std::string_view octets);

// Reads the table file `nom` (a name as file_access.h takes it) with `lire`, given the file's
// first TailleMaxFichierTable + 1 bytes: one past the limit tells a file too large without
// reading it whole, whatever size the system reports for it. A file that cannot be read, or
// that is no regular file, is a fault of the file as a whole (line 0), with the system's reason;
// nothing waits for it.
LectureFichierTable
LireFichierTableNomme(const std::string &nom,
                      LectureFichierTable (*lire)(std::string_view) = LireFichierTable);
