/*
 * Checks TexteDate under the "C" time locale: the short date, followed by the time with seconds
 * unless the time is exactly midnight, as the 00:00:01 and 00:01:00 cases show. The caller's
 * LC_TIME is saved and restored around the cases.
 */
#include "local_date.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <tuple>
#include <utility>

TEST(TexteDate, GivesTheShortDateAndTheLongTimeUnlessItIsMidnight)
{
#ifdef _WIN32
    GTEST_SKIP() << "the forms come from the user's regional settings, which a test cannot fix";
#else
    // Copied into a std::string because the pointer setlocale returns may be overwritten by the
    // next call.
    const std::string avant = std::setlocale(LC_TIME, nullptr);
    ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);

    std::tm quand{};
    // tm_year counts from 1900 and tm_mon from zero, so these give December 2026.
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
