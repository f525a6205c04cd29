// Numbers as the pages and series write them: a '.' decimal point whatever the locale.
#pragma once
#include <string>

// At most the given decimals, trailing zeros dropped: 12.144, 1.3, 47, -0.022.
std::string DecimalText(double value, int decimals);
