// Numbers as the pages and series write them (readings/DecimalText.h): at most the given
// decimals, trailing zeros dropped, and never a locale's comma.
#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <string>
#include "readings/DecimalText.h"

namespace {

TEST(DecimalText, WritesNumbersWithAPointWhateverTheLocale)
{
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {47, 0, "47"},
        {0, 0, "0"},
        {1.296, 4, "1.296"},
        {1.2400000095367432, 4, "1.24"},
        {12.144000053405762, 4, "12.144"},
        {-0.022, 4, "-0.022"},
        {2.0, 4, "2"},
        {0.0004, 4, "0.0004"},
        {0.00004, 4, "0"},
        {1.99996, 4, "2"},
        {0.12, 3, "0.12"},
        {86400.001, 3, "86400.001"},
    };
    // A locale whose decimal mark is a comma: by its Linux, Windows or RFC 4646 name.
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "German_Germany.1252", "de-DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr && *std::localeconv()->decimal_point == ',') {
            comma = name;
            break;
        }
    }
    std::printf("numbers written under the locale %s\n", comma != nullptr ? comma : "C (no comma locale here)");
    for (const auto& c : cases)
        EXPECT_EQ(c.text, DecimalText(c.value, c.decimals)) << c.value;
    std::setlocale(LC_ALL, "C");
}

}  // namespace
