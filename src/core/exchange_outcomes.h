// What an exchange that did not do all it was asked to is, to the user and to a script: the
// text of the window's box, which the console prints too, and the exit status. The window and
// the command-line program both take them from here; an outcome of an exchange's own
// (echanges::Issue) is one case of DeLIssue.
#pragma once

#include "exchanges.h"
#include "exit_codes.h"

#include <optional>
#include <string>
#include <string_view>

namespace echecs
{

struct Echec {
    codes::CodeSortie code;
    // In French (UTF-8), as exchange_texts.h words it.
    std::string texte;
    // What went wrong lies with the port or with what is at its far end (the exchange's issue),
    // not with the commands or the reply: the console names the port after the text.
    bool duPort = false;
};

// The exchange did not go to its end: the port did not open (`refus` saying why), the
// controller did not answer, the line went away. Nothing for Issue::Faite.
std::optional<Echec> DeLIssue(echanges::Issue issue, const RefusPort &refus = {});

// A read: its issue, then a reply short of the table's nine values, `consequence` saying what
// then did not happen (textes::ResteInchange for the window's table).
std::optional<Echec> DeLaLecture(const echanges::ResultatLecture &lue,
                                 std::string_view consequence);

// The whole table's write: its issue, then the commands that the line did not take.
std::optional<Echec> DeLEcriture(const echanges::ResultatEcriture &ecrite);

// A command in an exchange of its own: the port's open, then whether the line took it. `entree`
// names the entry whose value it sends; none for a mode, the linearisation or a step.
std::optional<Echec> DeLaCommande(const echanges::ResultatCommande &resultat,
                                  std::optional<int> entree = std::nullopt);

} // namespace echecs
