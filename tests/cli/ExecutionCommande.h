// What the command-line program's library tests share: the date their table files carry, the
// table file they give the controller with the bytes the simulated controller logs for it, and
// one command run with its standard streams and exit status kept.
#pragma once

#include "LecteurJson.h"
#include "commands.h"
#include "table_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

inline const TableauPwm TableDuFichier{1, 2, 3, 4, 64, 6, 7, 8, 9};
inline const std::vector<std::string> Lecture{"<23 06>", "#:ZPG#"};
inline const std::vector<std::string> EcritureDuFichier{
    "<06>",       "#:ZP 0 1#", "#:ZP 1 2#", "#:ZP 2 3#", "#:ZP 3 4#",
    "#:ZP 4 64#", "#:ZP 5 6#", "#:ZP 6 7#", "#:ZP 7 8#", "#:ZP 8 9#"};

inline std::tm Decembre()
{
    std::tm quand{};
    quand.tm_year = 2026 - 1900;
    quand.tm_mon = 11;
    quand.tm_mday = 15;
    quand.tm_hour = 14;
    quand.tm_min = 5;
    quand.tm_sec = 9;
    return quand;
}

// Each wait a twentieth of the program's, as in the short-wait build of the program: the
// simulated controller answers at once, and a read takes 0.3 s in place of 6 s. Under Wine a
// tenth: with the suite's other programs running beside it, Wine's serial emulation was seen to
// take longer than a twentieth to hand the answer on.
inline void AttenteCourte(std::chrono::milliseconds duree)
{
#ifdef _WIN32
    std::this_thread::sleep_for(duree / 10);
#else
    std::this_thread::sleep_for(duree / 20);
#endif
}

struct Execution {
    int code = -1;
    std::string sortie;
    std::string erreurs;

    // Each line of the standard output as JSON, by port; a line that is no JSON fails the test.
    std::map<std::string, ValeurJson> ParPort() const
    {
        std::map<std::string, ValeurJson> objets;
        std::istringstream lignes(sortie);
        for (std::string ligne; std::getline(lignes, ligne);) {
            const std::optional<ValeurJson> objet = LecteurJson::Lire(ligne);
            EXPECT_TRUE(objet) << ligne;
            if (objet)
                objets.emplace((*objet)["port"].Texte(), *objet);
        }
        return objets;
    }

    std::vector<std::string> LignesErreurs() const
    {
        std::vector<std::string> lignes;
        std::istringstream flux(erreurs);
        for (std::string ligne; std::getline(flux, ligne);)
            lignes.push_back(ligne);
        return lignes;
    }
};

// Runs `demande` on the fixed date, with `entree` for its standard input, its waits given to
// `dormir` and the ports listed under `racineSysfs`.
inline Execution ExecuterCommande(const Demande &demande, Avancement::Dormir dormir,
                                  const std::string &entree = {},
                                  const std::string &racineSysfs = "/sys")
{
    std::ostringstream sortie;
    std::ostringstream erreurs;
    std::istringstream flux(entree);
    Avancement avancement(nullptr, std::move(dormir));
    Environnement environnement{sortie, erreurs, flux, avancement, Decembre, racineSysfs, {}};
    Execution execution;
    execution.code = Executer(demande, environnement);
    execution.sortie = sortie.str();
    execution.erreurs = erreurs.str();
    return execution;
}
