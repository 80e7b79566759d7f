/*
 * Tests StrToInt against tables of inputs: texts it must read as 32-bit decimal or hexadecimal
 * values, texts it must refuse with ErreurConversion, and the refusal's message, which quotes the
 * text exactly as given. Each loop tags a failed expectation with the quoted input, so the failing
 * case shows.
 */
#include "str_to_int.h"

#include <gtest/gtest.h>

TEST(StrToInt, ReadsDecimalAndHexadecimalIntegers)
{
    // Hexadecimal starts with $, x, X, 0x or 0X and is read as 32 bits taken as signed, so
    // 0X80000000 gives the lowest int32 and $FFFFFFFF gives -1. Leading zeros do not count against
    // the eight hexadecimal digits.
    const std::pair<const char *, std::int32_t> cas[] = {
        {"300", 300},
        {"-1", -1},
        {"+12", 12},
        {"0", 0},
        {"-0", 0},
        {"  7", 7},
        {"000000000000042", 42},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FF", 255},
        {"$ff", 255},
        {"x1f", 31},
        {"X1F", 31},
        {"0x7FFFFFFF", 2147483647},
        {"0X80000000", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"$0000000012345678", 0x12345678},
        {" $10", 16},
    };
    for (const auto &[texte, valeur] : cas)
        EXPECT_EQ(StrToInt(texte), valeur) << '"' << texte << '"';
}

TEST(StrToInt, RefusesAnythingElse)
{
    // Leading spaces pass, but a trailing space, a tab, a sign before a hexadecimal prefix and any
    // value past 32 bits are refused.
    const char *const cas[] = {
        "",    "   ",        "+",           "-",           "7 ",         "1.5",
        "abc", "$",          "0x",          "x",           "-$1",        "+0x1",
        "$ 1", "$1G",        "\t7",         "7a",          "- 7",        "++7",
        "0b1", "2147483648", "-2147483649", "99999999999", "$100000000", "0x123456789",
    };
    for (const char *texte : cas)
        EXPECT_THROW(StrToInt(texte), ErreurConversion) << '"' << texte << '"';
}

TEST(StrToInt, NamesTheTextAsGivenInItsMessage)
{
    const std::pair<const char *, const char *> cas[] = {
        {"abc", "'abc' n'est pas une valeur enti\xC3\xA8re correcte"},
        {" 7 ", "' 7 ' n'est pas une valeur enti\xC3\xA8re correcte"},
    };
    for (const auto &[texte, message] : cas) {
        try {
            StrToInt(texte);
            ADD_FAILURE() << texte;
        } catch (const ErreurConversion &erreur) {
            EXPECT_STREQ(erreur.what(), message);
        }
    }
}
