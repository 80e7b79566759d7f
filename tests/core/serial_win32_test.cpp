// The serial link's Win32 backend against the simulated controller, under Wine:
// scripts/test-windows.sh starts veldra-sim on a pseudo-terminal, maps it to the COM ports named
// in VELDRA_PORT and VELDRA_PORT_LONG, and passes the simulator's log in VELDRA_JOURNAL. A
// second simulator, whose line takes no byte at all, is the port named in VELDRA_PORT_MUET.
#include "serial.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

const std::string TableDuSimulateur = "0 10 20 40 60 110 160 200 255#";

class LiaisonWin32 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *c = std::getenv("VELDRA_PORT");
        const char *l = std::getenv("VELDRA_PORT_LONG");
        const char *j = std::getenv("VELDRA_JOURNAL");
        const char *m = std::getenv("VELDRA_PORT_MUET");
        if (!c || !l || !j || !m)
            GTEST_SKIP() << "VELDRA_PORT, VELDRA_PORT_LONG, VELDRA_JOURNAL and VELDRA_PORT_MUET "
                            "not set: run by scripts/test-windows.sh";
        portCourt = c;
        portLong = l;
        journal = j;
        portMuet = m;
    }

    void TearDown() override { port.FermerPort(); }

    std::uint8_t Ouvrir(const std::string &nom)
    {
        return port.OuvrirPort(nom.c_str(), 9600, 8, PariteAucune, UnBitStop);
    }

    std::uint8_t Ecrire(const std::string &octets)
    {
        return port.EcrirePort(octets.data(), static_cast<std::int32_t>(octets.size()));
    }

    // The link never waits, so the test does: it reads what is waiting until `attendus` bytes
    // came or 5 s passed.
    std::string LireJusqua(std::size_t attendus)
    {
        std::string recu;
        const auto limite = Horloge::now() + 5s;
        while (recu.size() < attendus && Horloge::now() < limite) {
            char tampon[256];
            std::int32_t n = -1;
            if (port.LirePort(tampon, sizeof tampon, &n) != PortOk || n < 0)
                break;
            recu.append(tampon, static_cast<std::size_t>(n));
            if (n == 0)
                Sleep(10);
        }
        return recu;
    }

    std::vector<std::string> LignesDuJournal() const
    {
        std::vector<std::string> lignes;
        std::ifstream fichier(journal);
        for (std::string ligne; std::getline(fichier, ligne);)
            lignes.push_back(ligne);
        return lignes;
    }

    // The simulator's log from line `debut` on, once it holds `nombre` lines past it (`delai`
    // at most).
    std::vector<std::string> NouvellesLignes(std::size_t debut, std::size_t nombre,
                                             Horloge::duration delai = 5s) const
    {
        const auto limite = Horloge::now() + delai;
        std::vector<std::string> lignes = LignesDuJournal();
        while (lignes.size() < debut + nombre && Horloge::now() < limite) {
            Sleep(10);
            lignes = LignesDuJournal();
        }
        return {lignes.begin() + static_cast<std::ptrdiff_t>(std::min(debut, lignes.size())),
                lignes.end()};
    }

    // Leaves the table's answer waiting in the input queue, does `action`, and tells how many
    // bytes a read of at most 100 then takes.
    std::int32_t EnAttenteApres(const std::function<void()> &action)
    {
        const std::size_t debut = LignesDuJournal().size();
        EXPECT_EQ(Ecrire("#:ZPG#"), PortOk);
        EXPECT_EQ(NouvellesLignes(debut, 1).size(), 1u);
        // The simulator answers right after it logs; give the answer time to cross the line.
        Sleep(500);
        action();
        char tampon[100];
        std::int32_t recus = -1;
        EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortOk);
        return recus;
    }

    std::string portCourt, portLong, journal, portMuet;
    PortSerie port;
};

TEST_F(LiaisonWin32, ProbeAndTableReadThroughBothAShortAndALongPortName)
{
    for (const std::string &nom : {portCourt, portLong}) {
        SCOPED_TRACE(nom);
        ASSERT_EQ(Ouvrir(nom), PortOk);
        EXPECT_EQ(Ecrire("#\x06"), PortOk);
        EXPECT_EQ(LireJusqua(1), "P");
        EXPECT_EQ(Ecrire("#:ZPG#"), PortOk);
        EXPECT_EQ(LireJusqua(TableDuSimulateur.size()), TableDuSimulateur);
        port.FermerPort();
    }
}

TEST_F(LiaisonWin32, TheControllerReceivesExactlyTheBytesWritten)
{
    // Zero bytes and the XON/XOFF characters go through as data: no flow control, no stripping.
    // Entries 0 and 8 already hold 0 and 255, so the simulator's table stays as it was.
    const std::pair<std::string, std::string> cas[] = {
        {"#\x06", "<23 06>"},
        {"#:ZPG#", "#:ZPG#"},
        {"#:ZP 0 0#", "#:ZP 0 0#"},
        {"#:ZP 8 255#", "#:ZP 8 255#"},
        {std::string("\x00\x11\x13\xff", 4), "<00 11 13 ff>"},
        {"#:Zr#", "#:Zr#"},
    };
    const std::size_t debut = LignesDuJournal().size();
    ASSERT_EQ(Ouvrir(portCourt), PortOk);
    std::vector<std::string> prevues;
    for (const auto &[octets, ligne] : cas) {
        EXPECT_EQ(Ecrire(octets), PortOk) << ligne;
        prevues.push_back(ligne);
    }
    // The close waits for what the driver still holds no longer than its time on the wire and
    // half a second, and what was written still arrives.
    const auto avant = Horloge::now();
    port.FermerPort();
    EXPECT_LT(Horloge::now() - avant, 500ms);
    EXPECT_EQ(NouvellesLignes(debut, prevues.size()), prevues);
}

TEST_F(LiaisonWin32, ReadTakesOnlyWhatIsWaitingUpToTheMaximum)
{
    ASSERT_EQ(Ouvrir(portCourt), PortOk);

    // Nothing waiting: 0 at once, a count of 0, the buffer untouched.
    char tampon[100];
    std::fill(std::begin(tampon), std::end(tampon), '~');
    std::int32_t recus = -1;
    EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortOk);
    EXPECT_EQ(recus, 0);
    EXPECT_EQ(std::string(tampon, sizeof tampon), std::string(sizeof tampon, '~'));

    // Five table requests: 150 bytes of answers come back; once they are all waiting, a read of
    // at most 100 takes 100 and the next one the other 50.
    const std::size_t debut = LignesDuJournal().size();
    std::string requetes, reponses;
    for (int i = 0; i < 5; ++i) {
        requetes += "#:ZPG#";
        reponses += TableDuSimulateur;
    }
    ASSERT_EQ(Ecrire(requetes), PortOk);
    ASSERT_EQ(NouvellesLignes(debut, 5).size(), 5u);
    // The simulator answers right after it logs; give the answers time to cross the line.
    Sleep(500);
    EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortOk);
    ASSERT_EQ(recus, 100);
    std::string recu(tampon, 100);
    EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortOk);
    ASSERT_EQ(recus, 50);
    recu.append(tampon, 50);
    EXPECT_EQ(recu, reponses);

    // One byte waiting, a maximum of 100: that byte alone.
    ASSERT_EQ(Ecrire("\x06"), PortOk);
    Sleep(500);
    EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortOk);
    EXPECT_EQ(recus, 1);
    EXPECT_EQ(tampon[0], 'P');
}

TEST_F(LiaisonWin32, PurgeAndOpenDiscardTheAnswersWaiting)
{
    ASSERT_EQ(Ouvrir(portCourt), PortOk);
    const auto taille = static_cast<std::int32_t>(TableDuSimulateur.size());
    const auto rien = [] {};
    const auto purger = [this] { EXPECT_EQ(port.PurgerPort(), PortOk); };
    const auto rouvrir = [this] {
        port.FermerPort();
        EXPECT_EQ(Ouvrir(portCourt), PortOk);
    };
    // With nothing done the answer waits to be read; a purge or a new open discards it.
    EXPECT_EQ(EnAttenteApres(rien), taille);
    EXPECT_EQ(EnAttenteApres(purger), 0);
    EXPECT_EQ(EnAttenteApres(rouvrir), 0);

    // Without a port: purging reports success and closing, even twice, does nothing.
    port.FermerPort();
    port.FermerPort();
    EXPECT_EQ(port.PurgerPort(), PortOk);
    EXPECT_EQ(Ecrire("#:ZPG#"), PortAbsent);
}

TEST_F(LiaisonWin32, BackToBackExchangesLoseNoByte)
{
    // "Réglage Pwm0" makes two exchanges back to back: the operation, then the linearisation.
    // Nothing of the first may be lost to its close or to the second open.
    constexpr int Paires = 2000;
    const std::size_t debut = LignesDuJournal().size();
    int echecs = 0;
    std::vector<std::string> prevues;
    for (int i = 0; i < Paires; ++i) {
        echecs += Ouvrir(portCourt) + Ecrire("#:ZPA0#");
        port.FermerPort();
        echecs += Ouvrir(portCourt) + Ecrire("#:Zi#");
        port.FermerPort();
        prevues.insert(prevues.end(), {"#:ZPA0#", "#:Zi#"});
    }
    EXPECT_EQ(echecs, 0);
    const std::vector<std::string> recues = NouvellesLignes(debut, prevues.size(), 60s);
    EXPECT_EQ(recues.size(), prevues.size());
    EXPECT_TRUE(recues == prevues);
}

// A device that takes no more bytes: a write gives up once its bytes' time on the wire and half
// a second have passed, the close does not wait for what is stuck, and the next exchange is no
// worse. Without a time limit of its own the write would wait for good; with one, the driver
// ends it as a success with fewer bytes written.
TEST_F(LiaisonWin32, AWriteThatTheLineNoLongerTakesFailsWithinItsTimeOnTheWire)
{
    for (int echange = 0; echange < 2; ++echange) {
        SCOPED_TRACE(echange);
        ASSERT_EQ(Ouvrir(portMuet), PortOk);
        auto debut = Horloge::now();
        EXPECT_EQ(Ecrire("#:Zi#"), PortEcritureEchouee);
        EXPECT_EQ(port.EtatPort(), PortEcritureEchouee);
        const auto duree = Horloge::now() - debut;
        EXPECT_GE(duree, 500ms);
        EXPECT_LT(duree, 1500ms);
        debut = Horloge::now();
        port.FermerPort();
        EXPECT_LT(Horloge::now() - debut, 500ms);
    }
}

TEST_F(LiaisonWin32, NamesThatAreNoPortFailToOpenAndHoldNothing)
{
    // A file the open could reach through "\\.\" if the name were not checked.
    const std::string fichier = "C:\\veldra-pas-un-port.txt";
    std::ofstream(fichier) << "pas un port\n";
    // A named pipe and a device that "\\.\" reaches: they open, but answer as no serial port.
    const std::string tube = "pipe\\veldra-" + std::to_string(GetCurrentProcessId());
    const HANDLE serveur =
        CreateNamedPipeA(("\\\\.\\" + tube).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                         PIPE_UNLIMITED_INSTANCES, 512, 512, 0, nullptr);
    ASSERT_NE(serveur, INVALID_HANDLE_VALUE);
    const std::string noms[] = {
        "COM77", // no such device
        "",      fichier, portCourt + "\\..\\" + portCourt, tube, "NUL",
    };
    for (const std::string &nom : noms) {
        SCOPED_TRACE(nom);
        EXPECT_EQ(Ouvrir(nom), PortAbsent);
        EXPECT_EQ(port.EtatPort(), PortAbsent);
        EXPECT_EQ(Ecrire("#:ZPG#"), PortAbsent);
        std::int32_t recus = 42;
        char tampon[1];
        EXPECT_EQ(port.LirePort(tampon, sizeof tampon, &recus), PortAbsent);
        EXPECT_EQ(recus, 42);
        port.FermerPort();
    }
    CloseHandle(serveur);
    DeleteFileA(fichier.c_str());
}

TEST_F(LiaisonWin32, OpenAppliesTheControllersLineSettings)
{
    const std::string chemin = "\\\\.\\" + portCourt;
    const auto ouvrirDirectement = [&] {
        return CreateFileA(chemin.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           0, nullptr);
    };

    // Leave the device with other settings first, so that what is read back is the open's doing.
    HANDLE poignee = ouvrirDirectement();
    ASSERT_NE(poignee, INVALID_HANDLE_VALUE);
    DCB autre{};
    autre.DCBlength = sizeof autre;
    ASSERT_TRUE(GetCommState(poignee, &autre));
    autre.BaudRate = CBR_19200;
    autre.ByteSize = 7;
    autre.Parity = EVENPARITY;
    autre.StopBits = TWOSTOPBITS;
    autre.fDtrControl = DTR_CONTROL_DISABLE;
    autre.fRtsControl = RTS_CONTROL_DISABLE;
    ASSERT_TRUE(SetCommState(poignee, &autre));
    CloseHandle(poignee);

    // The device keeps the settings of the last open once it is closed: read them back after
    // the link's own open and close, since the link holds the port exclusively meanwhile.
    ASSERT_EQ(Ouvrir(portCourt), PortOk);
    port.FermerPort();
    poignee = ouvrirDirectement();
    ASSERT_NE(poignee, INVALID_HANDLE_VALUE);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    ASSERT_TRUE(GetCommState(poignee, &dcb));
    CloseHandle(poignee);

    EXPECT_EQ(dcb.BaudRate, 9600u);
    EXPECT_EQ(dcb.ByteSize, 8);
    EXPECT_EQ(dcb.Parity, NOPARITY);
    EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(dcb.fOutxCtsFlow, 0u);
    EXPECT_EQ(dcb.fOutxDsrFlow, 0u);
    EXPECT_EQ(dcb.fOutX, 0u);
    EXPECT_EQ(dcb.fInX, 0u);
    // On a pseudo-terminal Wine cannot read the modem lines back and reports DTR and RTS
    // enabled whatever was set; on Windows these two check the open's settings.
    EXPECT_EQ(dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_ENABLE));
    EXPECT_EQ(dcb.fRtsControl, static_cast<DWORD>(RTS_CONTROL_ENABLE));
    // Wine's serial driver keeps no abort-on-error setting: there GetCommState always reads 0.
    const bool sousWine =
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
    if (!sousWine) {
        EXPECT_EQ(dcb.fAbortOnError, 1u);
    }
}

} // namespace
