/*
 * Writes numbers as text with a language's decimal and grouping marks. NumberStyleFor picks the
 * marks from the bare language, and both formatters produce plain ASCII digits first, then pass
 * the whole part through Grouped. The sign is held back until the end so that it is never counted
 * as a digit.
 */
#include "platform/text/local_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

// U+202F, the narrow no-break space French puts between groups of digits.
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";

std::string Grouped(std::string digits, const NumberStyle& style) {
    if (static_cast<int>(digits.size()) < style.minimumDigitsToGroup)
        return digits;
    std::string grouped;
    // The lead is the length of the short first group: "12345" has lead 2, so a mark goes in
    // before index 2, giving "12,345". With lead 0 the i > 0 test keeps a mark from opening the
    // text.
    int lead = static_cast<int>(digits.size()) % 3;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0)
            grouped += style.groupMark;
        grouped.push_back(digits[i]);
    }
    return grouped;
}

}  // namespace

NumberStyle NumberStyleFor(std::string_view language) {
    std::string_view bare = language.substr(0, language.find('_'));
    if (bare == "de" || bare == "it" || bare == "pt")
        return {",", ".", 4};
    if (bare == "es")
        return {",", ".", 5};
    if (bare == "fr")
        return {",", kNarrowNoBreakSpace, 4};
    return {};
}

std::string FormatWholeNumber(std::int64_t value, const NumberStyle& style) {
    // The magnitude as unsigned, so the most negative value has one too.
    std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string text = Grouped(std::to_string(magnitude), style);
    return value < 0 ? "-" + text : text;
}

std::string FormatDecimalNumber(double value, int decimals, const NumberStyle& style) {
    decimals = std::clamp(decimals, 0, 6);
    if (!std::isfinite(value))
        return std::isnan(value) ? "NaN" : (value < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E");
    // Room for the largest double, which has 309 digits before the point, plus sign, point, six
    // decimals and the terminator.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string_view text = buffer;
    bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    // With no decimals there is no point; npos then makes the whole text the whole part.
    std::size_t point = text.find('.');
    std::string whole(text.substr(0, point));
    std::string result = Grouped(whole, style);
    if (point != std::string_view::npos) {
        result += style.decimalMark;
        result += text.substr(point + 1);
    }
    // "-0,0" reads oddly; a value that rounds to zero has no sign.
    bool zero =
        std::all_of(result.begin(), result.end(), [](char c) { return c < '1' || c > '9'; });
    return negative && !zero ? "-" + result : result;
}

}  // namespace platform
