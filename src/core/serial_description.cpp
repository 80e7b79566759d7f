/*
 * Builds a port's one-line description from its non-empty fields, and finds ports by their serial
 * number.
 */
#include "serial_discovery.h"

std::string Description(const PortDecrit &port)
{
    std::string texte;
    const auto ajouter = [&texte](const std::string &partie, std::string_view separateur) {
        if (partie.empty())
            return;
        if (!texte.empty())
            texte += separateur;
        texte += partie;
    };
    ajouter(port.nomConvivial, ", ");
    ajouter(port.fabricant, ", ");
    // The product follows the manufacturer after a space. Manufacturer "Maker", product "Cable"
    // and serial "A1" give "Maker Cable, n° A1".
    ajouter(port.produit, port.fabricant.empty() ? ", " : " ");
    if (!port.numeroSerie.empty())
        ajouter("n° " + port.numeroSerie, ", ");
    ajouter(port.nomStable, ", ");
    return texte;
}

std::vector<std::string> PortsDuNumeroSerie(const std::vector<PortDecrit> &ports,
                                            std::string_view numero)
{
    std::vector<std::string> trouves;
    for (const PortDecrit &port : ports)
        if (!port.numeroSerie.empty() && port.numeroSerie == numero)
            trouves.push_back(port.nom);
    return trouves;
}
