// The JSON objects of --json, one a line on the standard output, one for each port and command:
//   "commande"      "lire", "ecrire", "verifier", "mode", "linearisation" or "forme"
//   "port"          the port's name (not for forme)
//   "issue"         "succes", "differences", "fichier", "port_ferme", "controleur_muet",
//                   "reponse_incomplete", "commandes_non_prises" or "port_perdu"
//   "code"          the port's exit status
//   "table_lue"     the nine values read, PWM0 first, once the controller gave them all
//   "table_ecrite"  the nine values sent, once the line took them all (ecrire, forme)
//   "differences"   verifier and ecrire --verifier, once compared: [{"pwm", "attendu", "lu"}]
//   "valeurs_lues"  how many values the table reply held, once the controller answered
//   "fichier"       the file written (lire -o, forme -o)
// ports gives one object a line: "port", the name, and what the system tells of it, each key
// there only when known: "fabricant", "produit", "numero_serie" (a USB adapter's), "nom_stable"
// (Linux: "serial/by-id/..."), "nom_convivial" (Windows: the device's friendly name).
#pragma once

#include "command_line.h"
#include "commands.h"
#include "serial_discovery.h"

#include <string>

std::string ObjetDuBilan(const Demande &demande, const std::string *port, const Bilan &bilan);
std::string ObjetDePort(const PortDecrit &port);
