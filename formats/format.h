#pragma once
// Numbers and dates as text, always in the invariant culture: "." as decimal separator, "-" as
// minus sign, no group separators. Saved progress must read back the same on every machine,
// so nothing here looks at std::locale or setlocale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/clock.h"

namespace platform {

// General format with at most 7 significant digits, trailing zeros dropped: fixed notation
// for decimal exponents -5 < e < 7, otherwise d.ddddddE+XX (sign and at least two exponent
// digits), e.g. 0.0001, 1E-05, 1234567, 1.234568E+07. Digits are rounded half away from zero
// on the exact binary value. Negative zero is written "-0" so that it reads back with its
// sign; NaN is "NaN", infinities are "Infinity" and "-Infinity".
std::string FormatFloat(float value);
// The same general format with at most 15 significant digits.
std::string FormatDouble(double value);
std::string FormatInt(long long value);

// Reads what FormatFloat writes, and any plain decimal or exponent form: surrounding white
// space, a leading "+" or "-", "," group separators in the integer part, an optional
// fraction and exponent, "NaN", "Infinity" (either case). The whole text must be a number.
// Magnitudes beyond the float range give an infinity, below it a zero.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// Surrounding white space and a leading sign; nullopt for junk or a value outside int.
std::optional<int> ParseInt(std::string_view text);

// A number under a custom numeric format made of "0" (digit always shown), "#" (digit shown
// when significant) and one "."; other characters are copied. Rounded half away from zero
// to the number of fraction placeholders. Also the standard forms "D<n>" (integers padded
// to n digits), "F<n>" (n decimals) and "G<n>" (general, n significant digits).
std::string FormatNumber(double value, std::string_view format);

// One argument of a composite format.
class FormatArg {
  public:
    FormatArg(int v) : value_(static_cast<long long>(v)) {}
    FormatArg(long v) : value_(static_cast<long long>(v)) {}
    FormatArg(long long v) : value_(v) {}
    FormatArg(unsigned v) : value_(static_cast<long long>(v)) {}
    FormatArg(float v) : value_(v) {}
    FormatArg(double v) : value_(v) {}
    FormatArg(std::string v) : value_(std::move(v)) {}
    FormatArg(std::string_view v) : value_(std::string(v)) {}
    FormatArg(const char* v) : value_(std::string(v)) {}

    // Appends the argument under an item's format text (empty for none).
    void AppendTo(std::string& out, std::string_view format) const;

  private:
    std::variant<long long, float, double, std::string> value_;
};

// Composite format: items "{index}" or "{index:format}", "{{" and "}}" for literal braces.
// A malformed item or an index without an argument is logged as a warning and copied as it
// stands, so a bad pattern shows up in the text instead of aborting.
std::string FormatList(std::string_view pattern, const FormatArg* args, size_t count);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatList(pattern, nullptr, 0);
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(pattern, list, sizeof...(Args));
    }
}

// Date and time under a pattern: yyyy (four-digit year), yy, MM/M (month), dd/d (day),
// HH/H (hour 0-23), hh/h (hour 1-12), mm/m (minute), ss/s (second), fff/ff/f (fraction of
// a second); text in single or double quotes and characters after "\" are copied, as are
// all other characters. Example: "MMddyyyyHHmmss".
std::string FormatDate(const LocalDateTime& time, std::string_view pattern);

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing
// beyond U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view text);

// The value of a hexadecimal digit (either case), or -1 for any other character.
int HexDigit(char c);

}  // namespace platform
