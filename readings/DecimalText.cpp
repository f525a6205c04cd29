/*
 * Formats a number through a scaled 64-bit integer, so no locale takes part: -0.022 with three
 * decimals becomes -22, then sign, 0 and 022.
 */
#include "readings/DecimalText.h"
#include <cmath>
#include <cstdint>

std::string DecimalText(double value, int decimals)
{
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const std::int64_t scaled = std::llround(value * static_cast<double>(scale));
    const bool negative = scaled < 0;
    // Negating in unsigned arithmetic cannot overflow, even for the lowest 64-bit value.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : scaled;
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / scale);
    // Adding scale puts a 1 in front, which substr drops: 22 + 1000 gives 1022, then 022. With no
    // decimals the fraction is empty.
    std::string fraction = std::to_string(magnitude % scale + scale).substr(1);  // leading zeros kept
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        text += "." + fraction;
    return text;
}
