// A strict reader of JSON text (RFC 8259) for the tests, so that what the program prints is
// checked as a script's parser takes it: any fault of syntax fails the read. A \udc80 to \udcff
// escape gives back its byte, as the program writes bytes that are not UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct ValeurJson;
using ObjetJson = std::map<std::string, ValeurJson>;
using TableauJson = std::vector<ValeurJson>;

struct ValeurJson {
    std::variant<std::nullptr_t, bool, double, std::string, TableauJson, ObjetJson> valeur;

    const ValeurJson &operator[](const std::string &cle) const
    {
        return std::get<ObjetJson>(valeur).at(cle);
    }
    bool Contient(const std::string &cle) const
    {
        return std::get<ObjetJson>(valeur).contains(cle);
    }
    const std::string &Texte() const { return std::get<std::string>(valeur); }
    int Entier() const { return static_cast<int>(std::get<double>(valeur)); }
    const TableauJson &Elements() const { return std::get<TableauJson>(valeur); }
    std::vector<int> Entiers() const
    {
        std::vector<int> entiers;
        for (const ValeurJson &element : Elements())
            entiers.push_back(element.Entier());
        return entiers;
    }
};

class LecteurJson
{
public:
    // The value `texte` holds, white space around it allowed; nothing for any fault.
    static std::optional<ValeurJson> Lire(std::string_view texte)
    {
        // The reader is built on the caller's view, so the text outlives it for the whole read.
        LecteurJson lecteur(texte);
        std::optional<ValeurJson> valeur = lecteur.Valeur();
        lecteur.Blancs();
        // Anything after the one value fails the read: for "1 2", the 1 is parsed and the space
        // skipped, but i_ stops at 2, not 3.
        if (!valeur || lecteur.i_ != texte.size())
            return std::nullopt;
        return valeur;
    }

private:
    explicit LecteurJson(std::string_view texte) : t_(texte) {}

    // Skips only space, tab, line feed and carriage return, so a form feed stays in the text and
    // fails the read.
    void Blancs()
    {
        while (i_ < t_.size() &&
               (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
            ++i_;
    }

    // Consumes `mot` only when the text at the cursor starts with it; substr stops at the end of
    // the text, so a short tail does not match.
    bool Mot(std::string_view mot)
    {
        if (t_.substr(i_, mot.size()) != mot)
            return false;
        i_ += mot.size();
        return true;
    }

    // Tries the three keywords, then chooses by the first character; anything else goes to Nombre,
    // which also turns away stray characters such as '+' or 'x'.
    std::optional<ValeurJson> Valeur()
    {
        Blancs();
        if (i_ >= t_.size())
            return std::nullopt;
        const char c = t_[i_];
        if (Mot("null"))
            return ValeurJson{nullptr};
        if (Mot("true"))
            return ValeurJson{true};
        if (Mot("false"))
            return ValeurJson{false};
        if (c == '"') {
            auto texte = Chaine();
            return texte ? std::optional(ValeurJson{*texte}) : std::nullopt;
        }
        if (c == '[')
            return Tableau();
        if (c == '{')
            return Objet();
        return Nombre();
    }

    std::optional<ValeurJson> Nombre()
    {
        // The whole accepted span, sign and exponent included, goes to std::stod in one piece from
        // debut.
        const std::size_t debut = i_;
        const auto chiffres = [&] {
            const std::size_t avant = i_;
            while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9')
                ++i_;
            return i_ - avant;
        };
        Mot("-");
        // A lone 0 ends the integer part. In "012" only the 0 is taken and the caller then meets a
        // 1 it cannot place, so leading zeros fail.
        if (Mot("0")) {
        } else if (chiffres() == 0) {
            return std::nullopt;
        }
        // A full stop needs a digit after it, so "1." fails; ".5" fails earlier, for lack of an
        // integer digit.
        if (Mot(".") && chiffres() == 0)
            return std::nullopt;
        // One optional sign, then at least one digit: "1e+5" and "1E-2" pass, "1e" fails.
        if (i_ < t_.size() && (t_[i_] == 'e' || t_[i_] == 'E')) {
            ++i_;
            if (!Mot("+"))
                Mot("-");
            if (chiffres() == 0)
                return std::nullopt;
        }
        return ValeurJson{std::stod(std::string(t_.substr(debut, i_ - debut)))};
    }

    std::optional<unsigned> Hexa4()
    {
        if (i_ + 4 > t_.size())
            return std::nullopt;
        unsigned code = 0;
        for (int n = 0; n < 4; ++n) {
            const char c = t_[i_++];
            // Each hex digit adds four bits: "00e9" gives 0xE9.
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return code;
    }

    // Encodes by range. 0xE9 takes two bytes: 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    static void Utf8(std::string &sortie, unsigned code)
    {
        if (code < 0x80) {
            sortie += static_cast<char>(code);
        } else if (code < 0x800) {
            sortie += static_cast<char>(0xC0 | (code >> 6));
            sortie += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            sortie += static_cast<char>(0xE0 | (code >> 12));
            sortie += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            sortie += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            sortie += static_cast<char>(0xF0 | (code >> 18));
            sortie += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            sortie += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            sortie += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::optional<std::string> Chaine()
    {
        ++i_;
        std::string sortie;
        while (i_ < t_.size()) {
            const auto c = static_cast<unsigned char>(t_[i_++]);
            if (c == '"')
                return sortie;
            // JSON requires control characters to be escaped, so a raw byte below 0x20 fails the
            // read.
            if (c < 0x20)
                return std::nullopt;
            // Any other byte, including bytes that are not valid UTF-8, is copied as it stands.
            if (c != '\\') {
                sortie += static_cast<char>(c);
                continue;
            }
            if (i_ >= t_.size())
                return std::nullopt;
            const char e = t_[i_++];
            // The two views line up by position: an escape letter's index in simples picks its
            // byte in valeurs, so \n gives a line feed.
            const std::string_view simples = "\"\\/bfnrt";
            const std::string_view valeurs = "\"\\/\b\f\n\r\t";
            if (const auto k = simples.find(e); k != std::string_view::npos) {
                sortie += valeurs[k];
                continue;
            }
            if (e != 'u')
                return std::nullopt;
            std::optional<unsigned> code = Hexa4();
            if (!code)
                return std::nullopt;
            if (*code >= 0xDC80 && *code <= 0xDCFF) {
                sortie += static_cast<char>(*code - 0xDC00);
                continue;
            }
            if (*code >= 0xD800 && *code <= 0xDBFF) {
                if (!Mot("\\u"))
                    return std::nullopt;
                const std::optional<unsigned> bas = Hexa4();
                if (!bas || *bas < 0xDC00 || *bas > 0xDFFF)
                    return std::nullopt;
                code = 0x10000 + ((*code - 0xD800) << 10) + (*bas - 0xDC00);
            } else if (*code >= 0xDC00 && *code <= 0xDFFF) {
                return std::nullopt;
            }
            Utf8(sortie, *code);
        }
        return std::nullopt;
    }

    // A trailing comma before ']' fails, because Valeur then meets ']' and Nombre finds no digit.
    std::optional<ValeurJson> Tableau()
    {
        ++i_;
        TableauJson elements;
        Blancs();
        if (Mot("]"))
            return ValeurJson{elements};
        while (true) {
            auto element = Valeur();
            if (!element)
                return std::nullopt;
            elements.push_back(std::move(*element));
            Blancs();
            if (Mot("]"))
                return ValeurJson{elements};
            if (!Mot(","))
                return std::nullopt;
        }
    }

    // A key given twice fails the whole read instead of keeping either value.
    std::optional<ValeurJson> Objet()
    {
        ++i_;
        ObjetJson membres;
        Blancs();
        if (Mot("}"))
            return ValeurJson{membres};
        while (true) {
            Blancs();
            // Keys must be strings, so an unquoted key, or a trailing comma before '}', fails
            // here.
            if (i_ >= t_.size() || t_[i_] != '"')
                return std::nullopt;
            auto cle = Chaine();
            Blancs();
            if (!cle || !Mot(":") || membres.contains(*cle))
                return std::nullopt;
            auto valeur = Valeur();
            if (!valeur)
                return std::nullopt;
            membres.emplace(*cle, std::move(*valeur));
            Blancs();
            if (Mot("}"))
                return ValeurJson{membres};
            if (!Mot(","))
                return std::nullopt;
        }
    }

    // The text being read; Lire keeps it alive for the reader's whole life.
    std::string_view t_;
    std::size_t i_ = 0;
};
