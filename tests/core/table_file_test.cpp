/*
 * Checks the exact bytes OctetsFichierTable writes: "Date: " and the text given, then PWM8 down to
 * PWM0, each line ended CR LF CR.
 */
#include "table_file.h"

#include "LignesTableParDefaut.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

const TableauPwm TableParDefaut{0, 10, 20, 40, 60, 110, 160, 200, 255};

} // namespace

TEST(OctetsFichierTable, WritesTheDateThenPwm8DownToPwm0EachEndedByCrLfCr)
{
    const std::string octets = OctetsFichierTable(TableParDefaut, "15/12/2026 23:40:21");
    EXPECT_EQ(octets, std::string("Date: 15/12/2026 23:40:21\r\n\r") + LignesTableParDefaut);
    // 130 is 28 for the date line plus 102 for the nine entry lines.
    EXPECT_EQ(octets.size(), 130u);
}

TEST(OctetsFichierTable, WritesALongDateTextWhole)
{
    const std::string date(200, 'd');
    const std::string octets = OctetsFichierTable(TableParDefaut, date);
    EXPECT_EQ(octets.substr(0, 209), "Date: " + date + "\r\n\r");
    // 9 is "Date: " plus CR LF CR; the date text is kept whole, however long.
    EXPECT_EQ(octets.size(), 9 + date.size() + 102);
}
