#include "table_file.h"

#include "LignesTableParDefaut.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{

const TableauPwm TableParDefaut{0, 10, 20, 40, 60, 110, 160, 200, 255};

} // namespace

TEST(OctetsFichierTable, WritesTheDateThenPwm8DownToPwm0EachEndedByCrLfCr)
{
    const std::string octets = OctetsFichierTable(TableParDefaut, "15/12/2026 23:40:21");
    EXPECT_EQ(octets, std::string("Date: 15/12/2026 23:40:21\r\n\r") + LignesTableParDefaut);
    EXPECT_EQ(octets.size(), 130u);
}

TEST(OctetsFichierTable, WritesALongDateTextWhole)
{
    const std::string date(200, 'd');
    const std::string octets = OctetsFichierTable(TableParDefaut, date);
    EXPECT_EQ(octets.substr(0, 209), "Date: " + date + "\r\n\r");
    EXPECT_EQ(octets.size(), 9 + date.size() + 102);
}

TEST(TexteDate, GivesTheShortDateAndTheLongTimeUnlessItIsMidnight)
{
#ifdef _WIN32
    GTEST_SKIP() << "the forms come from the user's regional settings, which a test cannot fix";
#else
    const std::string avant = std::setlocale(LC_TIME, nullptr);
    ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);

    std::tm quand{};
    quand.tm_year = 2026 - 1900;
    quand.tm_mon = 11;
    quand.tm_mday = 15;
    quand.tm_wday = 2;
    const std::pair<std::tuple<int, int, int>, const char *> cas[] = {
        {{23, 40, 21}, "12/15/26 23:40:21"},
        {{0, 0, 0}, "12/15/26"},
        {{0, 0, 1}, "12/15/26 00:00:01"},
        {{0, 1, 0}, "12/15/26 00:01:00"},
    };
    for (const auto &[heure, texte] : cas) {
        std::tie(quand.tm_hour, quand.tm_min, quand.tm_sec) = heure;
        EXPECT_EQ(TexteDate(quand), texte);
    }

    std::setlocale(LC_TIME, avant.c_str());
#endif
}

TEST(AvecExtensionTxt, ReplacesTheExtensionOfTheFileNameOrAppendsOne)
{
    const std::pair<const char *, const char *> cas[] = {
        {"a.dat", "a.txt"},
        {"a", "a.txt"},
        {"a.txt", "a.txt"},
        {"a.tar.gz", "a.tar.txt"},
        {"a.", "a.txt"},
        {"/home/u/dir.v2/a", "/home/u/dir.v2/a.txt"},
        {"/home/u/dir.v2/a.dat", "/home/u/dir.v2/a.txt"},
        // A name that starts with its only full stop is all extension.
        {"x/.hidden", "x/.txt"},
#ifdef _WIN32
        {"C:\\dir.v2\\a", "C:\\dir.v2\\a.txt"},
        {"C:/dir.v2/a", "C:/dir.v2/a.txt"},
        {"d.v2:a", "d.v2:a.txt"},
        {"C:\\dir\\a.dat", "C:\\dir\\a.txt"},
#else
        // On Linux a backslash is a character of the name like any other.
        {"dir.v2\\a", "dir.txt"},
#endif
    };
    for (const auto &[nom, attendu] : cas)
        EXPECT_EQ(AvecExtensionTxt(nom), attendu) << nom;
}
