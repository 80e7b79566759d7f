// The program's exit status: what a script acts on. A failure is never 0.
#pragma once

namespace codes
{

enum CodeSortie : int {
    Succes = 0,
    Differences = 1,        // verifier: the controller's table is not the file's
    Usage = 2,              // a command line that makes no sense
    Fichier = 3,            // a file not read, not a table, or not written
    PortFerme = 4,          // the port did not open
    ControleurMuet = 5,     // no "P" answered the probe
    ReponseIncomplete = 6,  // the table reply held fewer than nine numbers
    CommandesNonPrises = 7, // the line did not take commands
    PortPerdu = 8,          // the line went away under the exchange: cable, adapter
    Interrompu = 130,       // Ctrl+C (SIGINT) during the exchanges
    Arrete = 143,           // SIGTERM during the exchanges; on Windows the console closed
};

} // namespace codes
