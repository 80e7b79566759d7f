/*
 * Builds the one-line JSON objects of --json. ObjetDuBilan turns a command's outcome on one port
 * into an object that carries its optional members only when the Bilan holds them, and ObjetDePort
 * describes a listed port. Both build their text through json::Objet and json::Tableau, so the
 * members come out in the order of the calls here.
 */
#include "json_report.h"

#include "exit_meanings.h"
#include "json_writer.h"

namespace
{

std::string Valeurs(const TableauPwm &table)
{
    json::Tableau valeurs;
    // Each uint8_t goes through to_string so that it is written as a number from 0 to 255, not as
    // a character.
    for (const std::uint8_t valeur : table)
        valeurs.Ajouter(std::to_string(valeur));
    return valeurs.Json();
}

} // namespace

std::string ObjetDuBilan(const Demande &demande, const std::string *port, const Bilan &bilan)
{
    json::Objet objet;
    objet.Texte("commande", NomDeCommande(demande.commande));
    // A null port leaves the key out of the object.
    if (port != nullptr)
        objet.Texte("port", *port);
    objet.Texte("issue", NomIssue(bilan.code)).Nombre("code", bilan.code);
    if (bilan.tableLue)
        objet.Valeur("table_lue", Valeurs(*bilan.tableLue));
    if (bilan.tableEcrite)
        objet.Valeur("table_ecrite", Valeurs(*bilan.tableEcrite));
    // An empty list still gives "differences":[], which tells that the comparison found nothing; a
    // missing key means no comparison was made.
    if (bilan.differences) {
        json::Tableau differences;
        for (const Difference &difference : *bilan.differences)
            differences.Ajouter(json::Objet()
                                    .Nombre("pwm", difference.index)
                                    .Nombre("attendu", difference.attendu)
                                    .Nombre("lu", difference.lu)
                                    .Json());
        objet.Valeur("differences", differences.Json());
    }
    if (bilan.valeursLues)
        objet.Nombre("valeurs_lues", *bilan.valeursLues);
    if (!bilan.fichierEcrit.empty())
        objet.Texte("fichier", bilan.fichierEcrit);
    return objet.Json();
}

std::string ObjetDePort(const PortDecrit &port)
{
    json::Objet objet;
    objet.Texte("port", port.nom);
    // Pairs each key with a pointer to its field, so one loop can skip the empty fields without
    // copying the strings.
    for (const auto &[cle, valeur] : {std::pair{"fabricant", &port.fabricant},
                                      {"produit", &port.produit},
                                      {"numero_serie", &port.numeroSerie},
                                      {"nom_stable", &port.nomStable},
                                      {"nom_convivial", &port.nomConvivial}})
        if (!valeur->empty())
            objet.Texte(cle, *valeur);
    return objet.Json();
}
