/*
 * Writes JSON text by hand. Chaine escapes a string one UTF-8 sequence at a time. Objet and
 * Tableau keep their members as a growing text, with a comma before every member but the first,
 * and add the braces or brackets only when Json is called. Valeur and Ajouter write their values
 * as given, so callers must pass text that is already JSON.
 */
#include "json_writer.h"

#include "utf8.h"

namespace json
{

namespace
{

constexpr char Hexa[] = "0123456789abcdef";

void EchappementU(std::string &sortie, unsigned code)
{
    sortie += "\\u";
    for (int decalage = 12; decalage >= 0; decalage -= 4)
        sortie += Hexa[(code >> decalage) & 0xF];
}

} // namespace

std::string Chaine(std::string_view texte)
{
    std::string sortie = "\"";
    while (!texte.empty()) {
        const unsigned char c = static_cast<unsigned char>(texte.front());
        const std::size_t longueur = LongueurUtf8(texte);
        if (longueur == 0) {
            EchappementU(sortie, 0xDC00 + c);
            texte.remove_prefix(1);
            continue;
        }
        // A multibyte sequence is valid UTF-8, and JSON takes it unescaped, so it is copied whole.
        if (longueur > 1) {
            sortie += texte.substr(0, longueur);
        } else if (c == '"' || c == '\\') {
            sortie += '\\';
            sortie += static_cast<char>(c);
        } else if (c == '\n') {
            sortie += "\\n";
        } else if (c == '\t') {
            sortie += "\\t";
        } else if (c == '\r') {
            sortie += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            EchappementU(sortie, c);
        } else {
            sortie += static_cast<char>(c);
        }
        texte.remove_prefix(longueur);
    }
    return sortie + "\"";
}

Objet &Objet::Valeur(std::string_view cle, std::string_view json)
{
    // The comma goes in front of every member but the first, so the object never ends with a
    // trailing comma.
    if (!membres_.empty())
        membres_ += ',';
    membres_ += Chaine(cle);
    membres_ += ':';
    membres_ += json;
    return *this;
}

Objet &Objet::Texte(std::string_view cle, std::string_view texte)
{
    return Valeur(cle, Chaine(texte));
}

Objet &Objet::Nombre(std::string_view cle, long long nombre)
{
    return Valeur(cle, std::to_string(nombre));
}

Objet &Objet::Booleen(std::string_view cle, bool oui)
{
    return Valeur(cle, oui ? "true" : "false");
}

std::string Objet::Json() const
{
    return "{" + membres_ + "}";
}

Tableau &Tableau::Ajouter(std::string_view json)
{
    if (!elements_.empty())
        elements_ += ',';
    elements_ += json;
    return *this;
}

std::string Tableau::Json() const
{
    return "[" + elements_ + "]";
}

} // namespace json
