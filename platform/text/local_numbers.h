#pragma once
// Numbers as a language writes them: the decimal mark and the grouping of thousands of the
// game's languages ("1,225.5" in English, "1.225,5" in German, "1 225,5" in French). Plain
// functions of their inputs; a language the table does not know writes numbers as English.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct NumberStyle {
    std::string_view decimalMark = ".";
    std::string_view groupMark = ",";
    // Spanish leaves four-digit numbers ungrouped ("1225", but "12.225").
    int minimumDigitsToGroup = 4;
};

NumberStyle NumberStyleFor(std::string_view language);

std::string FormatWholeNumber(std::int64_t value, const NumberStyle& style);
// value rounded to the given number of decimals (0 to 6).
std::string FormatDecimalNumber(double value, int decimals, const NumberStyle& style);

}  // namespace platform
