// JSON text for scripts (RFC 8259), written by hand: strings escaped, objects and arrays built
// value by value. A byte that is no part of valid UTF-8 (a Linux file or port name in Latin-1)
// is written as the lone surrogate \udc80 to \udcff, as file_name.h carries it, so that the
// text stays UTF-8 and the bytes can be had back (Python's "surrogateescape").
#pragma once

#include <string>
#include <string_view>

namespace json
{

// `texte` as a JSON string, quotes included.
std::string Chaine(std::string_view texte);

// An object, its members in the order they are added; each value already JSON text.
class Objet
{
public:
    Objet &Valeur(std::string_view cle, std::string_view json);
    Objet &Texte(std::string_view cle, std::string_view texte);
    Objet &Nombre(std::string_view cle, long long nombre);
    Objet &Booleen(std::string_view cle, bool oui);
    // "{...}", on one line.
    std::string Json() const;

private:
    std::string membres_;
};

// An array of values, each already JSON text.
class Tableau
{
public:
    Tableau &Ajouter(std::string_view json);
    std::string Json() const;

private:
    std::string elements_;
};

} // namespace json
