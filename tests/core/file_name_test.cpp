/*
 * Checks the round trip between a file name's raw bytes and UTF-16 text. NomDepuisOctets decodes
 * the bytes, OctetsDuNom turns the text back into the same bytes, and NomAffichable shows each
 * escaped byte as U+FFFD. The table cases run once each; then every byte value from 1 to 255 is
 * tried alone and inside a name, and lone surrogates that no byte produces are checked.
 */
#include "file_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{

// One case: a label for the test name, the raw bytes, the expected UTF-16 text and the expected
// displayed text.
struct Cas {
    const char *nom;
    std::string octets;
    std::u16string texte;
    std::u16string affiche;
};

// GoogleTest names the case by this rather than by a dump of its bytes.
void PrintTo(const Cas &cas, std::ostream *os)
{
    *os << cas.nom;
}

// Valid UTF-8 reads as its characters; each other byte as U+DC00 plus its value, shown U+FFFD.
const Cas LesCas[] = {
    {"ASCII", "table.txt", u"table.txt", u"table.txt"},
    {"UTF-8", "\xC3\xA9t\xC3\xA9.txt", u"été.txt", u"été.txt"},
    {"beyond U+FFFF", "\xF0\x9F\x8E\xB5", u"\U0001F3B5", u"\U0001F3B5"},
    {"Latin-1", "\xE9t\xE9.txt", u"\xDCE9t\xDCE9.txt", u"\xFFFDt\xFFFD.txt"},
    {"a sequence cut short", "a\xE2\x82", u"a\xDCE2\xDC82", u"a\xFFFD\xFFFD"},
    {"an overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF", u"\xFFFD\xFFFD"},
    {"an encoded surrogate", "\xED\xB3\xA9", u"\xDCED\xDCB3\xDCA9", u"\xFFFD\xFFFD\xFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80",
     u"\xFFFD\xFFFD\xFFFD\xFFFD"},
    {"a lone continuation byte", "\x80", u"\xDC80", u"\xFFFD"},
    {"0xFF", "\xFF", u"\xDCFF", u"\xFFFD"},
    {"a character after a stray byte", "\xE9\xC3\xA9", u"\xDCE9\u00E9", u"\xFFFD\u00E9"},
    {"empty", "", u"", u""},
};

class NomsDeFichiers : public testing::TestWithParam<Cas>
{
};

TEST_P(NomsDeFichiers, ComeBackToTheirBytesAndShowAsText)
{
    const Cas &cas = GetParam();
    EXPECT_EQ(NomDepuisOctets(cas.octets), cas.texte);
    EXPECT_EQ(OctetsDuNom(cas.texte), cas.octets);
    EXPECT_EQ(NomAffichable(cas.texte), cas.affiche);
}

// Test names allow only letters, digits and underscores, so every other character of the label
// becomes '_', e.g. "beyond U+FFFF" becomes "beyond_U_FFFF".
INSTANTIATE_TEST_SUITE_P(Octets, NomsDeFichiers, testing::ValuesIn(LesCas),
                         [](const testing::TestParamInfo<Cas> &info) {
                             std::string nom = info.param.nom;
                             for (char &c : nom)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return nom;
                         });

TEST(NomsDeFichiers, EveryByteComesBackAloneOrInAName)
{
    for (int octet = 1; octet < 256; ++octet) {
        const std::string seul(1, static_cast<char>(octet));
        EXPECT_EQ(OctetsDuNom(NomDepuisOctets(seul)), seul) << octet;
        // The byte sits beside a valid "é" and is repeated. For 0xC3 the name is
        // "a\xC3\xC3\xA9\xC3\xC3": the first 0xC3 is followed by another 0xC3, so it is escaped,
        // and the next two bytes form "é".
        const std::string dansUnNom = "a" + seul + "\xC3\xA9" + seul + seul;
        EXPECT_EQ(OctetsDuNom(NomDepuisOctets(dansUnNom)), dansUnNom) << octet;
    }
}

// Text that came from elsewhere than a name's bytes: a surrogate that no byte gives is no byte.
TEST(NomsDeFichiers, ALoneSurrogateThatNoByteGivesIsWrittenAsTheReplacementCharacter)
{
    // 0xD800 starts a pair that never comes; it is written as EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(OctetsDuNom(u"a\xD800z"), "a\xEF\xBF\xBDz");
    // 0xDC41 would stand for byte 0x41, but 'A' decodes as itself, so no name's bytes ever produce
    // it.
    EXPECT_EQ(OctetsDuNom(u"\xDC41"), "\xEF\xBF\xBD");
    EXPECT_EQ(NomAffichable(u"a\xD800z\xDC41"), u"a\xFFFDz\xFFFD");
}

} // namespace
