#include "table_file_reader.h"

#include "file_access.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace
{

constexpr std::string_view MarqueUtf8 = "\xEF\xBB\xBF";

struct Entree {
    int index;
    std::uint8_t valeur;
};

bool EstEspace(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view SansEspacesDevant(std::string_view texte)
{
    while (!texte.empty() && EstEspace(texte.front()))
        texte.remove_prefix(1);
    return texte;
}

std::string_view SansEspaces(std::string_view texte)
{
    texte = SansEspacesDevant(texte);
    while (!texte.empty() && EstEspace(texte.back()))
        texte.remove_suffix(1);
    return texte;
}

// ASCII letters in either case, so that an edited "pwm3" or "DATE" still reads.
bool CommencePar(std::string_view texte, std::string_view debut)
{
    if (texte.size() < debut.size())
        return false;
    for (std::size_t i = 0; i < debut.size(); ++i) {
        const char c = texte[i];
        const char minuscule = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (minuscule != debut[i])
            return false;
    }
    return true;
}

std::size_t NombreDeChiffres(std::string_view texte)
{
    std::size_t n = 0;
    while (n < texte.size() && texte[n] >= '0' && texte[n] <= '9')
        ++n;
    return n;
}

// Decimal digits, leading zeros allowed; nothing above 255, however many digits there are.
std::optional<int> Octet(std::string_view chiffres)
{
    int valeur = 0;
    for (const char c : chiffres) {
        valeur = valeur * 10 + (c - '0');
        if (valeur > 255)
            return std::nullopt;
    }
    return valeur;
}

// Takes the next line off `reste`. The save ends its lines with CR LF CR; an editor may have
// left CR LF, LF or CR. The longest end is taken, so each style counts one end per line.
std::string_view LigneSuivante(std::string_view &reste)
{
    const std::size_t fin = reste.find_first_of("\r\n");
    const std::string_view ligne = reste.substr(0, fin);
    if (fin == std::string_view::npos) {
        reste = {};
        return ligne;
    }
    std::size_t longueur = 1;
    if (reste.substr(fin, 3) == "\r\n\r")
        longueur = 3;
    else if (reste.substr(fin, 2) == "\r\n")
        longueur = 2;
    reste.remove_prefix(fin + longueur);
    return ligne;
}

bool EstLigneDate(std::string_view ligne)
{
    return CommencePar(ligne, "date") && SansEspacesDevant(ligne.substr(4)).starts_with(':');
}

std::string NomEntree(int index)
{
    return "PWM" + std::to_string(index);
}

// What a reason quotes from the file, cut so that a line of thousands of digits still gives a
// message that fits a box.
std::string Citation(std::string_view texte)
{
    constexpr std::size_t Longueur = 12;
    if (texte.size() <= Longueur)
        return std::string(texte);
    return std::string(texte.substr(0, Longueur - 1)) + "…";
}

// A line without its surrounding spaces, and not blank: "PWMn: v", or why it is not one.
std::variant<Entree, std::string> LireEntree(std::string_view ligne)
{
    const std::string inattendue = "ligne inattendue : ni une entrée « PWMn: valeur » ni la date";
    if (!CommencePar(ligne, "pwm"))
        return inattendue;
    std::string_view reste = ligne.substr(3);
    const std::size_t chiffres = NombreDeChiffres(reste);
    if (chiffres == 0)
        return inattendue;
    const std::optional<int> index = Octet(reste.substr(0, chiffres));
    if (!index || *index > 8)
        return Citation("PWM" + std::string(reste.substr(0, chiffres))) +
               " n'existe pas : la table va de PWM0 à PWM8";
    const std::string nom = NomEntree(*index);

    reste = SansEspacesDevant(reste.substr(chiffres));
    if (!reste.starts_with(':'))
        return "deux-points attendu après " + nom;
    const std::string_view valeur = SansEspacesDevant(reste.substr(1));
    if (valeur.empty())
        return "valeur de " + nom + " manquante";
    if (NombreDeChiffres(valeur) != valeur.size())
        return "la valeur de " + nom + " n'est pas un nombre décimal";
    const std::optional<int> octet = Octet(valeur);
    if (!octet)
        return "la valeur de " + nom + " dépasse 255";
    return Entree{*index, static_cast<std::uint8_t>(*octet)};
}

} // namespace

LectureFichierTable LireFichierTable(std::string_view octets)
{
    if (octets.size() > TailleMaxFichierTable)
        return ErreurFichierTable{0, "le fichier dépasse 64 Kio : ce n'est pas une table PWM"};
    if (octets.starts_with(MarqueUtf8))
        octets.remove_prefix(MarqueUtf8.size());
    if (octets.empty())
        return ErreurFichierTable{0, "le fichier est vide"};

    TableauPwm table{};
    // The line each entry was read from, 0 while it has not been seen.
    std::array<int, 9> lignesLues{};
    int ligneDate = 0;
    for (int numero = 1; !octets.empty(); ++numero) {
        const std::string_view ligne = SansEspaces(LigneSuivante(octets));
        if (ligne.empty())
            continue;
        if (EstLigneDate(ligne)) {
            if (ligneDate != 0)
                return ErreurFichierTable{numero,
                                          "deuxième ligne de date (la première est à la ligne " +
                                              std::to_string(ligneDate) + ")"};
            ligneDate = numero;
            continue;
        }
        const std::variant<Entree, std::string> lue = LireEntree(ligne);
        if (const auto *raison = std::get_if<std::string>(&lue))
            return ErreurFichierTable{numero, *raison};
        const auto [index, valeur] = std::get<Entree>(lue);
        if (lignesLues[index] != 0)
            return ErreurFichierTable{numero, NomEntree(index) +
                                                  " apparaît deux fois (déjà à la ligne " +
                                                  std::to_string(lignesLues[index]) + ")"};
        lignesLues[index] = numero;
        table[index] = valeur;
    }
    for (int index = 0; index < 9; ++index) {
        if (lignesLues[index] == 0)
            return ErreurFichierTable{0, "il manque la ligne de " + NomEntree(index)};
    }
    return table;
}

LectureFichierTable LireFichierTableNomme(const std::string &nom,
                                          LectureFichierTable (*lire)(std::string_view))
{
    std::string octets;
    if (auto raison = LireDebutFichier(nom, TailleMaxFichierTable + 1, octets))
        return ErreurFichierTable{0, std::move(*raison)};
    return lire(octets);
}
