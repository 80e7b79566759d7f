// The JSON writer, the names as messages show them and the line of nine values: each read back
// as a script would.
#include "LecteurJson.h"
#include "escaped_name.h"
#include "json_writer.h"
#include "values_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One case: the bytes handed to json::Chaine and the exact JSON text it must produce.
struct CasChaine {
    std::string texte;
    std::string json;
};

TEST(Json, StringsAreEscapedAndReadBackToTheirBytes)
{
    const std::vector<CasChaine> cas{
        {"pts/3", R"("pts/3")"},
        {"a\"b\\c/d", R"("a\"b\\c/d")"},
        {"\n\t\r", R"("\n\t\r")"},
        {std::string("\0\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
        {"\x1b[2J", R"("\u001b[2J")"},
        {"réglage → 𝄞", "\"réglage → 𝄞\""},
        // Bytes that are no UTF-8: Latin-1, a lone continuation, an overlong form, a surrogate,
        // a sequence cut short.
        {"caf\xe9", R"("caf\udce9")"},
        {"\x80", R"("\udc80")"},
        {"\xc0\xaf", R"("\udcc0\udcaf")"},
        {"\xed\xa0\x80", R"("\udced\udca0\udc80")"},
        {"\xe2\x82", R"("\udce2\udc82")"},
        {"", R"("")"},
    };
    for (const CasChaine &c : cas) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(json::Chaine(c.texte), c.json);
        // Reading the writer's text back must give the very bytes written, invalid UTF-8 included,
        // so the escaping loses nothing.
        const std::optional<ValeurJson> lue = LecteurJson::Lire(json::Chaine(c.texte));
        ASSERT_TRUE(lue);
        EXPECT_EQ(lue->Texte(), c.texte);
    }
}

TEST(Json, ObjectsAndArraysAreWhatAParserReads)
{
    // Members come out in the order they are added; Valeur inserts an already-written JSON text as
    // it stands, and Ajouter's text "1" comes out as the bare number 1.
    const std::string texte =
        json::Objet()
            .Texte("port", "pts/\"3\"")
            .Nombre("code", 5)
            .Booleen("oui", true)
            .Valeur("table", json::Tableau().Ajouter("1").Ajouter("255").Json())
            .Valeur("vide", json::Tableau().Json())
            .Valeur("dedans", json::Objet().Nombre("pwm", -4).Json())
            .Json();
    EXPECT_EQ(texte, R"({"port":"pts/\"3\"","code":5,"oui":true,"table":[1,255],"vide":[],)"
                     R"("dedans":{"pwm":-4}})");
    const std::optional<ValeurJson> lue = LecteurJson::Lire(texte);
    ASSERT_TRUE(lue);
    EXPECT_EQ((*lue)["port"].Texte(), "pts/\"3\"");
    EXPECT_EQ((*lue)["code"].Entier(), 5);
    EXPECT_EQ((*lue)["table"].Entiers(), (std::vector<int>{1, 255}));
    EXPECT_EQ((*lue)["dedans"]["pwm"].Entier(), -4);
    // An object given no member is still written, as {}.
    EXPECT_EQ(json::Objet().Json(), "{}");
}

// The test's reader is strict: it would not let a faulty text through.
TEST(Json, TheTestsReaderRefusesWhatIsNoJson)
{
    for (const char *faux : {"", "{", R"({"a":1,})", R"({"a" 1})", "[1 2]", "\"a\nb\"", R"("\x41")",
                             "01", "1.", R"({"a":1,"a":2})", "{} {}", R"("\udc00")"})
        EXPECT_FALSE(LecteurJson::Lire(faux)) << faux;
}

TEST(NomAffiche, ControlCharactersAndBytesThatAreNoTextAreEscaped)
{
    // Valid UTF-8, backslashes included, stays as it is; ESC, BEL, CR, LF, tab, DEL, UTF-8 C1
    // controls and invalid bytes become \xHH, one per byte, so "\xc2\x9b" gives two escapes.
    const std::vector<std::pair<std::string, std::string>> cas{
        {"pts/3", "pts/3"},
        {"ttyUSB0\x1b]0;titre\x07", "ttyUSB0\\x1b]0;titre\\x07"},
        {"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
        {"\x7f", "\\x7f"},
        // C1 controls written in UTF-8, such as CSI, act on some terminals too.
        {"\xc2\x9b"
         "2J",
         "\\xc2\\x9b2J"},
        {"caf\xe9.txt", "caf\\xe9.txt"},
        {"café à C:\\Users\\table.txt", "café à C:\\Users\\table.txt"},
    };
    for (const auto &[nom, affiche] : cas)
        EXPECT_EQ(NomAffiche(nom), affiche) << affiche;
}

TEST(LigneDeValeurs, NineValuesOnOneLineAndBack)
{
    const TableauPwm table{0, 10, 20, 40, 60, 110, 160, 200, 255};
    // One line, values separated by single spaces, ending in a newline.
    EXPECT_EQ(LigneDeValeurs(table), "0 10 20 40 60 110 160 200 255\n");
    // Blanks and tabs anywhere, a CRLF end or no line end at all are still read.
    for (const char *ligne : {"0 10 20 40 60 110 160 200 255\n", "0 10 20 40 60 110 160 200 255",
                              "  0\t10 20 40 60 110 160 200   255 \r\n"})
        EXPECT_EQ(TableDeLaLigne(ligne), table) << ligne;
    // Refused: empty, eight or ten values, above 255, negative, a leading zero, commas, a second
    // line, and labelled text.
    for (const char *faux : {"", "0 10 20 40 60 110 160 200", "0 10 20 40 60 110 160 200 255 1",
                             "0 10 20 40 60 110 160 200 256", "0 10 20 40 60 110 160 200 -1",
                             "0 10 20 40 60 110 160 200 0255", "0,10,20,40,60,110,160,200,255",
                             "0 10 20 40 60 110 160 200 255\n0", "PWM0: 0"})
        EXPECT_FALSE(TableDeLaLigne(faux)) << faux;
}

} // namespace
