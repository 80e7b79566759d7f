// The exchanges with the controller, each one whole: the port opened, the commands and waits in
// their order, the answers read and parsed, the port closed. Nothing here shows anything or
// decides how to wait: the caller gives the connection and the wait, and turns the outcome into
// what the user is told. The window waits with its event loop running, a console program
// sleeps, a test waits for nothing and looks at the waits asked for.
#pragma once

#include "protocol.h"
#include "serial.h"

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace echanges
{

// Every open: 9600 baud, 8 data bits, no parity, one stop bit.
inline constexpr std::int32_t Vitesse = 9600;

// The controller's answer must be waiting this long after the command that asks for it.
inline constexpr std::chrono::milliseconds DelaiReponse{2000};

// What an exchange waits for.
enum class MotifAttente {
    Preparation,  // the line settling after the purge, before the read's probe
    ReponseSonde, // the probe's answer
    ReponseTable, // the table reply
};

// One wait asked of the caller, with where it stands among the exchange's waits.
struct Attente {
    MotifAttente motif;
    std::chrono::milliseconds duree;
    // The exchange's waits already made, and all of them when the exchange goes to its end.
    std::chrono::milliseconds avant;
    std::chrono::milliseconds total;
};

// Returns once `duree` has passed.
using Attendre = std::function<void(const Attente &)>;

// Hears what goes over the line: the journal (line_journal.h) for one.
class ObservateurLigne
{
public:
    virtual ~ObservateurLigne() = default;
    // The port opened, or did not.
    virtual void Ouverture(const std::string &port, bool ouvert) = 0;
    // A write's bytes, and whether the line took them.
    virtual void Envoi(const std::string &port, std::string_view octets, bool pris) = 0;
    // What a read found waiting; nothing when nothing was.
    virtual void Reception(const std::string &port, std::string_view octets) = 0;
};

enum class Issue {
    Faite,
    PortFerme,      // the port did not open: nothing was sent
    ControleurMuet, // no "P" answered the probe: nothing more was sent
    PortPerdu,      // the line went away under the exchange: the device removed, hung up
};

struct ResultatLecture {
    Issue issue = Issue::PortFerme;
    // How many numbers the reply held: entries 0 to valeursLues - 1 were read.
    int valeursLues = 0;
    // The table given, with the entries read replaced.
    TableauPwm table{};
    // Why the port did not open.
    RefusPort refus;
};

struct ResultatEcriture {
    Issue issue = Issue::PortFerme;
    // By entry: whether the line took its command. None was sent unless the exchange was made;
    // none is known to have gone out once the line was lost.
    std::array<bool, 9> prises{};
    RefusPort refus;

    int nonPrises() const;
};

// One command in an exchange of its own.
struct ResultatCommande {
    bool portOuvert = false;
    // Whether the line took the command; false when the port did not open.
    bool prise = false;
    RefusPort refus;
};

// Each exchange tells `observateur`, when one is given, every open, write and read it makes.
// A wait may throw to abandon the exchange: nothing more is sent, and the port is released when
// the caller's connection goes out of scope.

// Reads the table: purge, wait, read probe, wait, one byte that must be "P", the read command,
// wait, at most 100 bytes parsed over `table`. A line lost on the way ends it at the step that
// sees it, with what was read by then. The port is closed on return.
ResultatLecture LireTable(PortSerie &port, const std::string &nomPort, const TableauPwm &table,
                          const Attendre &attendre, ObservateurLigne *observateur = nullptr);

// Writes the whole table: write probe, wait, one byte that must be "P", then the nine entries'
// commands back to back, a failed one not stopping the others, and a look at the line before
// the write counts as done (PortSerie::AttendreEnvoi). The port stays held on return, so that
// the caller lets it go once the user has seen the outcome.
ResultatEcriture EcrireTable(PortSerie &port, const std::string &nomPort, const TableauPwm &table,
                             const Attendre &attendre, ObservateurLigne *observateur = nullptr);

// Sends `commande` (one entry, a mode, the linearisation, a step) with no probe and no wait.
ResultatCommande EnvoyerCommande(PortSerie &port, const std::string &nomPort,
                                 std::string_view commande,
                                 ObservateurLigne *observateur = nullptr);

// Operating mode `mode` (1, 2, 4, 0 or 8): its command; for 0 and 8 the linearisation is then
// switched on, in one more exchange when it was on already and in two when it was off (ticking
// the box sends it, then the mode sends it once more). `apres` hears each exchange's outcome
// as it ends, before the next one opens; nothing follows a mode command whose port did not open.
// Returns the mode command's outcome.
ResultatCommande ChoisirMode(PortSerie &port, const std::string &nomPort, int mode,
                             bool linearisationActive,
                             const std::function<void(const ResultatCommande &)> &apres,
                             ObservateurLigne *observateur = nullptr);

// The whole waits of each exchange when it goes to its end.
inline constexpr std::chrono::milliseconds DureeLecture = 3 * DelaiReponse;
inline constexpr std::chrono::milliseconds DureeEcriture = DelaiReponse;

} // namespace echanges
