// What the user is told of the exchanges with the controller, in French (UTF-8): the same
// words in the window's boxes and on the console.
#pragma once

#include "exchanges.h"

#include <string>
#include <string_view>

namespace textes
{

inline constexpr std::string_view PortFerme = "Impossible d'ouvrir le port COM\n\n";
// Why the port did not open, as the paragraph that follows PortFerme.
std::string RaisonRefus(const RefusPort &refus);
// PortFerme with its reason.
std::string PortNonOuvert(const RefusPort &refus);
// The line went away under the exchange: the title, what to check, and both as the window
// tells them.
inline constexpr std::string_view PortPerdu = "Connexion au port perdue\n\n";
inline constexpr std::string_view VerifierBranchement =
    "Vérifiez le câble et l'adaptateur : qu'ils soient bien branchés, et l'adaptateur reconnu "
    "par le système";
std::string ConnexionPerdue();
inline constexpr std::string_view ControleurMuet = "VELDRA ne répond pas\n\n";
inline constexpr std::string_view LectureTerminee = "Lecture terminée";
inline constexpr std::string_view EcritureTerminee = "Ecriture terminée";

// Commands that the line did not take, of the whole table's write.
std::string EcritureIncomplete(int nonEnvoyees, int commandes);
// The write of entry `index` alone did not go out.
std::string ValeurNonEnvoyee(int index);
// A mode, linearisation or step command did not go out.
std::string CommandeNonEnvoyee();
// The table reply held `lues` of the `attendues` numbers: the title, how many were read, and
// what the window's table then kept.
inline constexpr std::string_view ReponseIncomplete = "Réponse incomplète de VELDRA\n\n";
std::string ValeursLues(int lues, int attendues);
std::string_view ResteInchange(int lues);

// What the exchange is, and what it waits for.
inline constexpr std::string_view TitreLecture = "Lecture de la table";
inline constexpr std::string_view TitreEcriture = "Écriture de la table";
// Before the first wait.
inline constexpr std::string_view OuverturePort = "Ouverture du port";
std::string_view Motif(echanges::MotifAttente motif);

} // namespace textes
