// veldra-sim: a simulated VELDRA controller on a pseudo-terminal, so that the tool can be tried
// and tested without the device. It prints the port name to type into the tool's port box, then
// answers the tool's exchanges as the controller does until it is stopped (SIGTERM, SIGINT).
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace
{

using Horloge = std::chrono::steady_clock;

constexpr const char *Aide = R"(Usage: veldra-sim [OPTION]...
Simulated VELDRA controller on a pseudo-terminal. Prints the port name for the tool's port box
(for example "pts/3") as its first line, then answers until SIGTERM or SIGINT:
  0x23 0x06 or 0x06 (probes)  "P"
  #:ZPG#                      the table as text, "0 10 20 40 60 110 160 200 255#"
  #:ZP i v#                   stores v into entry i, no answer
  any other command           accepted, no answer

Options:
  --log FILE            write every command received to FILE, one per line: framed commands as
                        received ("#:ZPG#"), other bytes in hexadecimal ("<23 06>", "<06>"),
                        and "<hangup>" when the line is closed by a --hangup option
  --table "V0 ... V8"   the nine table values to start with (0 to 255)
  --silent              never answer anything
  --probe-answer CHAR   answer the probes with CHAR instead of "P"
  --delay MS            wait MS milliseconds before each answer
  --reply TEXT          answer #:ZPG# with TEXT, byte for byte, instead of the table
  --hangup-after N      close the line after receiving N bytes in all
  --hangup-after-probe  answer the first probe, then take no more bytes and close the line as
                        soon as the answer has been read
  --stall-after N       answer the first N bytes received (0: none), then take no more: the
                        tool's writes find no room on the line, as with a USB adapter that
                        stopped sending
  --store-wrong I       store entry I (0 to 8) one more than written ("#:ZP I v#" keeps
                        v + 1, 255 + 1 as 0), as a controller whose memory lost a bit
  --help                show this text
)";

struct Options {
    const char *journal = nullptr;
    std::array<int, 9> table{0, 10, 20, 40, 60, 110, 160, 200, 255};
    bool muet = false;
    char reponseSonde = 'P';
    std::chrono::milliseconds delai{0};
    std::optional<std::string> reponseTable;
    long raccrocherApres = 0; // 0: never
    bool raccrocherApresSonde = false;
    long bloquerApres = -1; // -1: never
    long entreeFausse = -1; // -1: every entry stored as written
};

bool LireEntier(std::string_view texte, long min, long max, long &valeur)
{
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    return erreur == std::errc{} && fin == texte.data() + texte.size() && valeur >= min &&
           valeur <= max;
}

bool LireOptionTable(const char *texte, std::array<int, 9> &table)
{
    std::istringstream flux(texte);
    for (int &v : table)
        if (!(flux >> v) || v < 0 || v > 255)
            return false;
    std::string reste;
    return !(flux >> reste);
}

// Reads the command line; exits on --help (0) or on a mistake (2).
Options LireOptions(int argc, char **argv)
{
    Options o;
    const auto erreur = [](const std::string &message) {
        std::fprintf(stderr, "veldra-sim: %s\nTry 'veldra-sim --help'.\n", message.c_str());
        std::exit(2);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help") {
            std::fputs(Aide, stdout);
            std::exit(0);
        }
        if (option == "--silent") {
            o.muet = true;
            continue;
        }
        if (option == "--hangup-after-probe") {
            o.raccrocherApresSonde = true;
            continue;
        }
        if (i + 1 == argc)
            erreur("unknown option or missing value: " + std::string(option));
        const char *valeur = argv[++i];
        long nombre = 0;
        if (option == "--log")
            o.journal = valeur;
        else if (option == "--table") {
            if (!LireOptionTable(valeur, o.table))
                erreur("--table takes nine values from 0 to 255");
        } else if (option == "--probe-answer") {
            if (std::strlen(valeur) != 1)
                erreur("--probe-answer takes one character");
            o.reponseSonde = valeur[0];
        } else if (option == "--delay") {
            if (!LireEntier(valeur, 0, 600000, nombre))
                erreur("--delay takes milliseconds, 0 to 600000");
            o.delai = std::chrono::milliseconds(nombre);
        } else if (option == "--reply")
            o.reponseTable = valeur;
        else if (option == "--hangup-after") {
            if (!LireEntier(valeur, 1, 1L << 40, nombre))
                erreur("--hangup-after takes a number of bytes, at least 1");
            o.raccrocherApres = nombre;
        } else if (option == "--stall-after") {
            if (!LireEntier(valeur, 0, 1L << 40, nombre))
                erreur("--stall-after takes a number of bytes, 0 or more");
            o.bloquerApres = nombre;
        } else if (option == "--store-wrong") {
            if (!LireEntier(valeur, 0, 8, nombre))
                erreur("--store-wrong takes an entry index, 0 to 8");
            o.entreeFausse = nombre;
        } else
            erreur("unknown option: " + std::string(option));
    }
    return o;
}

std::string EnHexa(std::string_view octets)
{
    std::string texte = "<";
    for (const char c : octets) {
        char chiffres[4];
        std::snprintf(chiffres, sizeof chiffres, "%02x ", static_cast<unsigned char>(c));
        texte += chiffres;
    }
    texte.back() = '>';
    return texte;
}

// The controller's side of the command language: cuts the received bytes into commands,
// records them and forms the answers.
class Controleur
{
public:
    explicit Controleur(const Options &o) : options(o), table(o.table)
    {
        if (o.journal != nullptr && (journal = std::fopen(o.journal, "w")) == nullptr) {
            std::perror(o.journal);
            std::exit(2);
        }
    }
    ~Controleur()
    {
        if (journal != nullptr)
            std::fclose(journal);
    }

    // Takes bytes from the line; returns the answers to the commands they complete.
    std::string Recevoir(std::string_view octets)
    {
        entree += octets;
        std::string reponses;
        while (auto commande = CommandeSuivante()) {
            Noter(commande->front() == '#' && commande->size() > 1 && (*commande)[1] == ':'
                      ? *commande
                      : EnHexa(*commande));
            reponses += Repondre(*commande);
        }
        return options.muet ? std::string() : reponses;
    }

    bool SondeRecue() const { return sondeRecue; }

    void Noter(const std::string &ligne)
    {
        if (journal == nullptr)
            return;
        std::fprintf(journal, "%s\n", ligne.c_str());
        std::fflush(journal);
    }

private:
    // A probe (0x23 0x06, or 0x06), a framed command "#:...#", or a run of other bytes, once
    // it is complete.
    std::optional<std::string> CommandeSuivante()
    {
        std::size_t longueur = 0;
        if (entree.empty())
            return std::nullopt;
        if (entree[0] == '\x06')
            longueur = 1;
        else if (entree[0] == '#') {
            if (entree.size() < 2)
                return std::nullopt;
            if (entree[1] == '\x06')
                longueur = 2;
            else if (entree[1] == ':') {
                const auto fin = entree.find('#', 2);
                if (fin == std::string::npos)
                    return std::nullopt;
                longueur = fin + 1;
            } else
                longueur = 1;
        } else
            longueur = std::min(entree.find_first_of("#\x06"), entree.size());
        std::string commande = entree.substr(0, longueur);
        entree.erase(0, longueur);
        return commande;
    }

    std::string Repondre(const std::string &commande)
    {
        if (commande == "\x06" || commande == "#\x06") {
            sondeRecue = true;
            return std::string(1, options.reponseSonde);
        }
        if (commande == "#:ZPG#")
            return options.reponseTable ? *options.reponseTable : TableEnTexte();
        int index = 0, valeur = 0, lus = 0;
        if (std::sscanf(commande.c_str(), "#:ZP %d %d#%n", &index, &valeur, &lus) == 2 &&
            lus == static_cast<int>(commande.size()) && index >= 0 && index <= 8)
            table[static_cast<std::size_t>(index)] =
                (valeur + (index == options.entreeFausse ? 1 : 0)) & 0xFF;
        return {};
    }

    std::string TableEnTexte() const
    {
        std::string texte;
        for (const int v : table)
            texte += std::to_string(v) + ' ';
        texte.back() = '#';
        return texte;
    }

    const Options &options;
    std::array<int, 9> table;
    std::FILE *journal = nullptr;
    std::string entree; // bytes of a command not yet complete
    bool sondeRecue = false;
};

volatile sig_atomic_t arret = 0;

void Arreter(int)
{
    arret = 1;
}

// The line: the master side, and a slave descriptor of our own that keeps the line up while the
// tool closes its port between exchanges.
struct Ligne {
    int maitre = -1;
    int esclave = -1;
    std::string nom; // under /dev, as the tool's port box takes it

    bool Ouvrir()
    {
        maitre = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (maitre < 0 || grantpt(maitre) != 0 || unlockpt(maitre) != 0)
            return false;
        const char *chemin = ptsname(maitre);
        if (chemin == nullptr)
            return false;
        esclave = open(chemin, O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t{};
        if (esclave < 0 || tcgetattr(esclave, &t) != 0)
            return false;
        // Raw before the tool ever opens it: no echo of the answers back to us, no lines.
        cfmakeraw(&t);
        cfsetspeed(&t, B9600);
        if (tcsetattr(esclave, TCSANOW, &t) != 0)
            return false;
        nom = std::string(chemin).substr(std::strlen("/dev/"));
        return true;
    }

    // Stops the tool's side from sending: its writes find no room until the line is closed.
    // Our own descriptor does it for the line, whoever opens it after.
    void Bloquer() { tcflow(esclave, TCOOFF); }

    // How many of our bytes wait on the tool's side, not read yet.
    int NonLus() const
    {
        int nombre = 0;
        return ioctl(esclave, FIONREAD, &nombre) == 0 ? nombre : 0;
    }

    void Fermer()
    {
        if (maitre >= 0)
            close(maitre);
        if (esclave >= 0)
            close(esclave);
        maitre = esclave = -1;
    }
};

} // namespace

int main(int argc, char **argv)
{
    const Options options = LireOptions(argc, argv);
    Controleur controleur(options);

    // The stop signals are only let in while waiting, so none is lost between two waits.
    struct sigaction action {
    };
    action.sa_handler = Arreter;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigset_t arrets, attente;
    sigemptyset(&arrets);
    sigaddset(&arrets, SIGTERM);
    sigaddset(&arrets, SIGINT);
    sigprocmask(SIG_BLOCK, &arrets, &attente);

    Ligne ligne;
    if (!ligne.Ouvrir()) {
        std::perror("veldra-sim: pseudo-terminal");
        return 1;
    }
    // A line that takes nothing from the start does so before anyone knows its name.
    bool bloquee = options.bloquerApres == 0;
    if (bloquee)
        ligne.Bloquer();
    std::printf("%s\n", ligne.nom.c_str());
    std::fflush(stdout);

    struct Reponse {
        Horloge::time_point quand;
        std::string octets;
    };
    std::deque<Reponse> aEnvoyer;
    long recus = 0;
    const auto bloquer = [&] {
        ligne.Bloquer();
        bloquee = true;
    };
    // Logged first: whoever sees the line go finds the hang-up in the log.
    const auto raccrocher = [&] {
        controleur.Noter("<hangup>");
        ligne.Fermer();
        aEnvoyer.clear();
    };
    // --hangup-after-probe: the line closes once the tool has read the probe's answer. Our
    // bytes take a moment to reach its side, so the answer counts as read once it was seen
    // waiting there and is gone, or has not shown there within a while.
    constexpr auto DelaiArrivee = std::chrono::milliseconds(100);
    bool sondeSuivie = false;
    bool attendreLectureSonde = false;
    bool reponseSondeVue = false;
    Horloge::time_point derniereReponse{};

    while (!arret) {
        // Answers go out in order, each once its delay has passed.
        while (!aEnvoyer.empty() && aEnvoyer.front().quand <= Horloge::now()) {
            const auto &octets = aEnvoyer.front().octets;
            if (write(ligne.maitre, octets.data(), octets.size()) < 0 && errno != EAGAIN)
                std::perror("veldra-sim: answer");
            aEnvoyer.pop_front();
            derniereReponse = Horloge::now();
        }
        if (attendreLectureSonde && aEnvoyer.empty()) {
            const int nonLus = ligne.NonLus();
            reponseSondeVue = reponseSondeVue || nonLus > 0;
            if (nonLus == 0 &&
                (reponseSondeVue || Horloge::now() - derniereReponse >= DelaiArrivee)) {
                attendreLectureSonde = false;
                raccrocher();
            }
        }
        timespec pause{};
        timespec *delai = nullptr;
        if (!aEnvoyer.empty()) {
            const auto reste = std::chrono::duration_cast<std::chrono::nanoseconds>(
                aEnvoyer.front().quand - Horloge::now());
            pause.tv_sec = static_cast<time_t>(reste.count() / 1000000000);
            pause.tv_nsec = static_cast<long>(reste.count() % 1000000000);
            delai = &pause;
        } else if (attendreLectureSonde) {
            pause.tv_nsec = 1000000;
            delai = &pause;
        }
        // Once the line is closed, or takes no more bytes, nothing is read from it.
        pollfd p{ligne.maitre, POLLIN, 0};
        const bool lire = ligne.maitre >= 0 && !bloquee;
        if (ppoll(&p, lire ? 1 : 0, delai, &attente) <= 0 || !(p.revents & POLLIN))
            continue;

        char bloc[4096];
        std::size_t voulus = sizeof bloc;
        if (options.raccrocherApres > 0)
            voulus = std::min<std::size_t>(
                voulus, static_cast<std::size_t>(options.raccrocherApres - recus));
        if (options.bloquerApres > 0)
            voulus = std::min<std::size_t>(voulus,
                                           static_cast<std::size_t>(options.bloquerApres - recus));
        const ssize_t n = read(ligne.maitre, bloc, voulus);
        if (n <= 0)
            continue;
        recus += n;
        const std::string reponses = controleur.Recevoir(std::string_view(bloc, n));
        if (!reponses.empty())
            aEnvoyer.push_back({Horloge::now() + options.delai, reponses});
        if (options.bloquerApres > 0 && recus >= options.bloquerApres)
            bloquer();
        if (options.raccrocherApresSonde && controleur.SondeRecue() && !sondeSuivie) {
            sondeSuivie = true;
            bloquer();
            attendreLectureSonde = true;
            derniereReponse = Horloge::now();
        }
        if (options.raccrocherApres > 0 && recus >= options.raccrocherApres)
            raccrocher();
    }
    ligne.Fermer();
    return 0;
}
