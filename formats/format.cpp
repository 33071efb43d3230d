/*
 * Turns numbers and dates into text and text into numbers. Finite floats and doubles to be
 * formatted first become a Decimal, and rounding and layout then work on its digits, not on the
 * binary value. FormatList scans a pattern and passes valid items to FormatArg::AppendTo, which
 * chooses the number of digits by argument type and goes on to the shared formatters. Parsing a
 * real runs through Normalize, which checks the grammar, before from_chars converts the cleaned
 * text.
 */
#include "formats/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <vector>

#include "core/log.h"

namespace platform {

namespace {

// A finite number as decimal digits: value = d1.d2d3... x 10^exponent. No leading or
// trailing zeros in digits; zero has empty digits.
struct Decimal {
    bool negative = false;
    // The exponent belongs to the first digit: 1200 is "12" with exponent 3, and 0.0125 is "125"
    // with exponent -2.
    std::string digits;
    int exponent = 0;
    bool IsZero() const { return digits.empty(); }
};

// Digits enough to spell out any float (at most 112) or double (at most 767) exactly.
constexpr int kExactFloatDigits = 120;
constexpr int kExactDoubleDigits = 780;

void StripTrailingZeros(Decimal& d) {
    // Dropping digits at the end leaves the value alone, because the exponent is tied to the first
    // digit.
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// Keeps `keep` significant digits, rounding half away from zero on the digits dropped.
void RoundDigits(Decimal& d, int keep) {
    if (static_cast<int>(d.digits.size()) <= keep)
        return;
    // SplitFixed asks for a negative count when the number lies well below the last place shown:
    // 0.004 to one decimal gives -3 + 1 + 1 = -1, and the result is zero.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // keep may be 0, and then the first digit alone decides. 0.07 to one decimal drops the 7,
    // rounds up, and the carry below leaves "1" with the exponent raised from -2 to -1, which is
    // 0.1.
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        // The carry runs left through nines. "996" kept to 2 digits becomes "99", then "00", then
        // "100" with the exponent one higher, and stripping leaves "1".
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    StripTrailingZeros(d);
}

// Significant digits and decimal exponent of a positive finite value, correctly rounded to
// `digits` digits.
void ScientificDigits(double value, int digits, Decimal& d) {
    // The largest count asked for is kExactDoubleDigits, so the 16 spare bytes hold the point and
    // an exponent such as e-324, and the conversion cannot run out of room.
    char buf[kExactDoubleDigits + 16];
    auto res =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits - 1);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = text.find('e');
    d.digits.clear();
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            d.digits.push_back(text[i]);
    }
    std::string_view exp = text.substr(e + 1);
    // to_chars writes 1.25e+03, but from_chars refuses a leading plus; it does accept a minus.
    if (!exp.empty() && exp[0] == '+')
        exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), d.exponent);
}

// The decimal value of a finite double rounded half away from zero to `significant` digits.
// Ten guard digits decide the rounding unless they sit right at the half (5000000000 or
// 4999999999), where only the exact expansion can tell.
Decimal ToDecimal(double value, int exactDigits, int significant) {
    Decimal d;
    d.negative = std::signbit(value);
    // Zero keeps its sign here, so FormatDouble of -0.0 gives "-0".
    if (value == 0)
        return d;
    const double magnitude = std::fabs(value);
    constexpr int kGuard = 10;
    // For 2.675f and 7 digits this yields 2674999 followed by the guard 9523162842, so the cut
    // rounds up and the result is 2.675.
    ScientificDigits(magnitude, significant + kGuard, d);
    std::string_view guard = std::string_view(d.digits).substr(static_cast<size_t>(significant));
    // The guard digits are already rounded: a tail of 49999999996 comes out as 5000000000 and
    // would round up although it is below the half.
    if (guard == "5000000000" || guard == "4999999999")
        ScientificDigits(magnitude, exactDigits, d);
    StripTrailingZeros(d);
    RoundDigits(d, significant);
    return d;
}

Decimal ToDecimal(long long value) {
    Decimal d;
    d.negative = value < 0;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    // The sign is cut from the text instead of negating the value, as the smallest long long has
    // no positive counterpart.
    if (d.negative)
        text.remove_prefix(1);
    if (text == "0")
        return d;
    d.digits.assign(text);
    // Taken before stripping, while the length still tells the size: 1200 has four characters, so
    // the exponent is 3.
    d.exponent = static_cast<int>(text.size()) - 1;
    StripTrailingZeros(d);
    return d;
}

// General format of digits already rounded to `precision` significant digits.
std::string General(const Decimal& d, int precision) {
    std::string out;
    if (d.negative)
        out.push_back('-');
    if (d.IsZero()) {
        out.push_back('0');
        return out;
    }
    const int e = d.exponent;
    const int n = static_cast<int>(d.digits.size());
    // Plain notation covers exponents from -4 to precision - 1. With 7 digits, 0.0001 stays as it
    // is, 0.00001 becomes 1E-05 and 10000000 becomes 1E+07.
    if (e > -5 && e < precision) {
        if (e >= 0) {
            // Positions past the stored digits are the stripped zeros: "12" with exponent 3 prints
            // 1200.
            for (int i = 0; i <= e; ++i)
                out.push_back(i < n ? d.digits[static_cast<size_t>(i)] : '0');
            if (n > e + 1) {
                out.push_back('.');
                out.append(d.digits, static_cast<size_t>(e + 1));
            }
        } else {
            out.append("0.");
            // Exponent -2 puts one zero between the point and the first digit, so "125" prints
            // 0.0125.
            out.append(static_cast<size_t>(-e - 1), '0');
            out.append(d.digits);
        }
        return out;
    }
    out.push_back(d.digits[0]);
    if (n > 1) {
        out.push_back('.');
        out.append(d.digits, 1);
    }
    out.push_back('E');
    out.push_back(e < 0 ? '-' : '+');
    int mag = e < 0 ? -e : e;
    if (mag < 10)
        out.push_back('0');
    out.append(std::to_string(mag));
    return out;
}

std::string NonFinite(double value) {
    // NaN has to be tested first: it compares false with zero and would come out as Infinity.
    if (std::isnan(value))
        return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// Integer and fraction digit strings of a number rounded to `places` decimals.
void SplitFixed(Decimal d, int places, std::string& integer, std::string& fraction) {
    // exponent + 1 digits stand before the point, so adding places gives the count to keep. 12.345
    // with 2 places keeps 4 digits, "1235", and splits into 12 and 35. Rounding can raise the
    // exponent, so the loops below must read it afterwards.
    RoundDigits(d, d.exponent + 1 + places);
    integer.clear();
    fraction.clear();
    const int n = static_cast<int>(d.digits.size());
    // Zero leaves both strings empty, and a number below 1 leaves the integer empty. The callers
    // add the "0" or the padding they need.
    if (d.IsZero())
        return;
    for (int i = 0; i <= d.exponent; ++i)
        integer.push_back(i < n ? d.digits[static_cast<size_t>(i)] : '0');
    // A negative p stands for a zero between the point and the first digit: 0.001 has exponent -3,
    // starts at p = -2 and gets two zeros before its 1.
    for (int p = d.exponent + 1; p < n; ++p) {
        fraction.push_back(p >= 0 ? d.digits[static_cast<size_t>(p)] : '0');
    }
}

bool RoundsToZero(const std::string& integer, const std::string& fraction) {
    // Empty strings count as zero too, so a value that rounds away loses its minus: -0.004 with F2
    // prints 0.00.
    auto nonZero = [](char c) { return c != '0'; };
    return std::none_of(integer.begin(), integer.end(), nonZero) &&
           std::none_of(fraction.begin(), fraction.end(), nonZero);
}

// "D4", "F2", "G7" and the like: one letter and at most two digits.
bool ParseStandard(std::string_view format, char& kind, int& precision) {
    if (format.empty() || format.size() > 3)
        return false;
    // Clearing bit 0x20 turns an ASCII lower-case letter into its capital, so "f2" works like
    // "F2".
    char c = static_cast<char>(format[0] & ~0x20);
    if (c != 'D' && c != 'F' && c != 'G')
        return false;
    // -1 means that no precision was written, which differs from an explicit 0: F gives two
    // decimals, F0 none.
    precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (char ch : format.substr(1)) {
            // Refusing is not an error: FormatDecimal then reads the text as a custom pattern.
            if (ch < '0' || ch > '9')
                return false;
            precision = precision * 10 + (ch - '0');
        }
    }
    kind = c;
    return true;
}

struct Token {
    // Zero and Hash are both digit slots; a Zero forces a digit where a Hash may stay blank. The
    // text field is filled for Text tokens alone.
    enum Kind { Zero, Hash, Point, Text } kind;
    std::string text;
};

std::vector<Token> TokenizeCustom(std::string_view format) {
    std::vector<Token> tokens;
    bool seenPoint = false;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '0') {
            tokens.push_back({Token::Zero, {}});
        } else if (c == '#') {
            tokens.push_back({Token::Hash, {}});
        } else if (c == '.' && !seenPoint) {
            // A later point fails the test above and prints as ordinary text.
            seenPoint = true;
            tokens.push_back({Token::Point, {}});
        } else if ((c == '\'' || c == '"')) {
            // An unclosed quote runs to the end of the pattern. i is left on the closing quote,
            // and the loop's own increment steps over it.
            size_t end = format.find(c, i + 1);
            if (end == std::string_view::npos)
                end = format.size();
            tokens.push_back({Token::Text, std::string(format.substr(i + 1, end - i - 1))});
            i = end;
        } else if (c == '\\' && i + 1 < format.size()) {
            // The escaped character prints as itself, even a 0 or a quote. A backslash at the very
            // end has nothing to escape and is printed.
            tokens.push_back({Token::Text, std::string(1, format[++i])});
        } else {
            tokens.push_back({Token::Text, std::string(1, c)});
        }
    }
    return tokens;
}

std::string FormatCustom(const Decimal& d, std::string_view format) {
    // Works in two passes over the tokens: the first counts the slots, which decides rounding and
    // padding, and the second writes the digits into them.
    std::vector<Token> tokens = TokenizeCustom(format);
    int intSlots = 0, minInt = 0, fracSlots = 0, minFrac = 0;
    bool inFraction = false;
    for (const Token& t : tokens) {
        if (t.kind == Token::Point) {
            inFraction = true;
        } else if (t.kind == Token::Zero || t.kind == Token::Hash) {
            if (inFraction) {
                ++fracSlots;
                // The last Zero sets the minimum, so a Hash before it must print as well: "0.0#0"
                // demands three decimals.
                if (t.kind == Token::Zero)
                    minFrac = fracSlots;
            } else {
                ++intSlots;
                // Counting starts at the first Zero and includes the slots after it: "#0##"
                // demands three integer digits, "##" none.
                if (t.kind == Token::Zero && minInt == 0)
                    minInt = 1;
                else if (minInt > 0)
                    ++minInt;
            }
        }
    }
    std::string integer, fraction;
    SplitFixed(d, fracSlots, integer, fraction);
    if (static_cast<int>(integer.size()) < minInt) {
        integer.insert(0, static_cast<size_t>(minInt) - integer.size(), '0');
    }
    // Padded to the full slot count, then cut back to the demanded digits: 1.5 under "0.0##" goes
    // from "5" to "500" and back to "5".
    fraction.resize(static_cast<size_t>(fracSlots), '0');
    while (static_cast<int>(fraction.size()) > minFrac && fraction.back() == '0')
        fraction.pop_back();

    std::string out;
    // The sign goes ahead of the whole pattern, including text before the first slot, and is
    // judged on the rounded digits.
    if (d.negative && !RoundsToZero(integer, fraction))
        out.push_back('-');
    int intIndex = 0;  // integer slots seen so far
    int fracIndex = 0;
    inFraction = false;
    for (const Token& t : tokens) {
        switch (t.kind) {
            case Token::Text:
                out.append(t.text);
                break;
            case Token::Point:
                inFraction = true;
                // Without fraction digits the point is left out too: 3 under "0.##" prints 3.
                if (!fraction.empty())
                    out.push_back('.');
                break;
            case Token::Zero:
            case Token::Hash:
                if (inFraction) {
                    if (fracIndex < static_cast<int>(fraction.size())) {
                        out.push_back(fraction[static_cast<size_t>(fracIndex)]);
                    }
                    ++fracIndex;
                } else {
                    // Integer digits fill the slots from the right; extra digits go with the
                    // leftmost slot.
                    int fromRight = intSlots - 1 - intIndex;
                    // 1234 under "0-00" has three slots: the first takes "12", the others 3 and 4,
                    // giving 12-34. 7 under "###" leaves the first two slots blank.
                    int len = static_cast<int>(integer.size());
                    if (intIndex == 0) {
                        if (len > fromRight)
                            out.append(integer, 0, static_cast<size_t>(len - fromRight));
                    } else if (fromRight < len) {
                        out.push_back(integer[static_cast<size_t>(len - 1 - fromRight)]);
                    }
                    ++intIndex;
                }
                break;
        }
    }
    return out;
}

// Formats digits rounded for display (`significant` digits of the argument type).
std::string FormatDecimal(const Decimal& d, std::string_view format, int significant) {
    char kind = 0;
    int precision = -1;
    if (ParseStandard(format, kind, precision)) {
        std::string integer, fraction;
        switch (kind) {
            case 'D': {
                SplitFixed(d, 0, integer, fraction);
                if (integer.empty())
                    integer = "0";
                // The precision counts digits without the sign: -5 with D3 gives -005.
                if (precision > static_cast<int>(integer.size())) {
                    integer.insert(0, static_cast<size_t>(precision) - integer.size(), '0');
                }
                bool minus = d.negative && !RoundsToZero(integer, fraction);
                return (minus ? "-" : "") + integer;
            }
            case 'F': {
                int places = precision < 0 ? 2 : precision;
                SplitFixed(d, places, integer, fraction);
                if (integer.empty())
                    integer = "0";
                // SplitFixed stops at the last stored digit, so 2.5 with F2 needs its "5" widened
                // to "50".
                fraction.resize(static_cast<size_t>(places), '0');
                bool minus = d.negative && !RoundsToZero(integer, fraction);
                return (minus ? "-" : "") + integer + (places > 0 ? "." + fraction : "");
            }
            default: {
                // G alone and G0 both use the digit count of the argument type.
                int digits = precision <= 0 ? significant : precision;
                Decimal rounded = d;
                RoundDigits(rounded, digits);
                // General writes a minus even for zero, so it is cleared here: -0.0 gives 0 with
                // G, but -0 with an empty format.
                if (rounded.IsZero())
                    rounded.negative = false;
                return General(rounded, digits);
            }
        }
    }
    return FormatCustom(d, format);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

enum class Special { None, Nan, PlusInf, MinusInf };

// Checks the number grammar and builds the text that from_chars reads: sign, digits without
// group separators, fraction, exponent. `tooLarge` tells, for a value that overflows or
// underflows, which of the two it is.
bool Normalize(std::string_view text, std::string& clean, Special& special, bool& tooLarge) {
    special = Special::None;
    text = Trim(text);
    bool negative = false;
    // from_chars refuses a leading plus, so the sign is taken off and only a minus is written
    // back.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (EqualsIgnoreCase(text, "nan")) {
        special = Special::Nan;
        return true;
    }
    if (EqualsIgnoreCase(text, "infinity")) {
        special = negative ? Special::MinusInf : Special::PlusInf;
        return true;
    }
    clean.clear();
    if (negative)
        clean.push_back('-');
    size_t i = 0;
    int intDigits = 0, significantIntDigits = 0, leadingFractionZeros = 0;
    bool fractionNonZero = false;
    // Commas are skipped once a digit has been seen, whatever the group sizes: "1,23,4" reads as
    // 1234, while ",5" is refused.
    while (i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && intDigits > 0))) {
        if (text[i] != ',') {
            ++intDigits;
            // Leading zeros do not count towards the size: 007 has one significant digit.
            if (significantIntDigits > 0 || text[i] != '0')
                ++significantIntDigits;
            clean.push_back(text[i]);
        }
        ++i;
    }
    int fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        clean.push_back('.');
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (!fractionNonZero && text[i] == '0')
                ++leadingFractionZeros;
            if (text[i] != '0')
                fractionNonZero = true;
            clean.push_back(text[i++]);
            ++fracDigits;
        }
    }
    // A digit on either side of the point is enough: "5." and ".5" pass, a lone point does not.
    if (intDigits + fracDigits == 0)
        return false;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        clean.push_back('e');
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            clean.push_back(text[i++]);
        }
        int expDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            // The cap keeps the sum below 10000000, so it cannot overflow however long the
            // exponent is. clean still receives all its digits; this number serves to tell
            // overflow from underflow.
            if (exponent < 1000000)
                exponent = exponent * 10 + (text[i] - '0');
            clean.push_back(text[i++]);
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return false;
    // Places the first significant digit relative to the point: 12e400 gives 2 + 400 = 402, too
    // large, and 0.001e-400 gives -400 - 2 = -402, too small. ParseReal consults the result only
    // after a range error.
    long long magnitude = significantIntDigits > 0 ? significantIntDigits + exponent
                                                   : exponent - leadingFractionZeros;
    tooLarge = magnitude > 0;
    return true;
}

// Text that breaks the grammar gives nullopt, while a number outside the range of T still gives a
// value.
template <typename T>
std::optional<T> ParseReal(std::string_view text) {
    std::string clean;
    Special special;
    bool tooLarge = false;
    if (!Normalize(text, clean, special, tooLarge))
        return std::nullopt;
    switch (special) {
        case Special::Nan:
            return std::numeric_limits<T>::quiet_NaN();
        case Special::PlusInf:
            return std::numeric_limits<T>::infinity();
        case Special::MinusInf:
            return -std::numeric_limits<T>::infinity();
        case Special::None:
            break;
    }
    T value{};
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value,
                               std::chars_format::general);
    if (res.ptr != clean.data() + clean.size())
        return std::nullopt;
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars reports a range error without its direction, so tooLarge decides: 1e999
        // becomes infinity and -1e-999 becomes -0.
        T mag = tooLarge ? std::numeric_limits<T>::infinity() : T(0);
        return clean[0] == '-' ? -mag : mag;
    }
    if (res.ec != std::errc())
        return std::nullopt;
    return value;
}

void AppendPadded(std::string& out, int value, int width) {
    // width counts digits alone and does not shorten: -5 at width 2 gives -05, and 123 at width 2
    // stays 123.
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0)
        out.push_back('-');
    if (static_cast<int>(digits.size()) < width) {
        out.append(static_cast<size_t>(width) - digits.size(), '0');
    }
    out.append(digits);
}

}  // namespace

std::string FormatFloat(float value) {
    if (!std::isfinite(value))
        return NonFinite(value);
    // Widening a float to double is exact, so the digits are the float's own. The two sevens must
    // agree, because General expects digits already rounded to its precision.
    return General(ToDecimal(value, kExactFloatDigits, 7), 7);
}

std::string FormatDouble(double value) {
    if (!std::isfinite(value))
        return NonFinite(value);
    // Fifteen digits hide binary residue: 0.1 + 0.2 prints as 0.3.
    return General(ToDecimal(value, kExactDoubleDigits, 15), 15);
}

std::string FormatInt(long long value) {
    return std::to_string(value);
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseReal<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
    return ParseReal<double>(text);
}

std::optional<int> ParseInt(std::string_view text) {
    text = Trim(text);
    std::string clean;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        if (text[0] == '-')
            clean.push_back('-');
        text.remove_prefix(1);
    }
    // Tested with the sign already removed, so a lone sign, a second sign, a comma or a point is
    // refused.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsDigit))
        return std::nullopt;
    clean.append(text);
    int value = 0;
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    // A number beyond int, such as 2147483648, gives nullopt, whereas ParseReal answers an
    // overflow with infinity.
    if (res.ec != std::errc() || res.ptr != clean.data() + clean.size())
        return std::nullopt;
    return value;
}

std::string FormatNumber(double value, std::string_view format) {
    if (!std::isfinite(value))
        return NonFinite(value);
    if (format.empty())
        return FormatDouble(value);
    // Rounded to 15 digits first, then to the format. 1.005 is held in binary slightly below its
    // written value, but becomes the digits "1005", so F2 prints 1.01.
    return FormatDecimal(ToDecimal(value, kExactDoubleDigits, 15), format, 15);
}

void FormatArg::AppendTo(std::string& out, std::string_view format) const {
    if (const auto* i = std::get_if<long long>(&value_)) {
        if (format.empty()) {
            out.append(std::to_string(*i));
        } else {
            // No long long has more than 19 digits, so G without a precision keeps them all.
            out.append(FormatDecimal(ToDecimal(*i), format, 19));
        }
    } else if (const auto* f = std::get_if<float>(&value_)) {
        if (format.empty() || !std::isfinite(*f)) {
            out.append(FormatFloat(*f));
        } else {
            // Rounded first to the 7 digits a float shows, so 2.675f with "0.00" gives 2.68 as
            // the player would expect from the number on screen.
            out.append(FormatDecimal(ToDecimal(*f, kExactFloatDigits, 7), format, 7));
        }
    } else if (const auto* d = std::get_if<double>(&value_)) {
        out.append(FormatNumber(*d, format));
    } else {
        // The remaining alternative is text, which ignores the format.
        out.append(std::get<std::string>(value_));
    }
}

std::string FormatList(std::string_view pattern, const FormatArg* args, size_t count) {
    std::string out;
    out.reserve(pattern.size() + 16 * count);
    bool warned = false;
    // Reports the first problem of a call and stays silent on later ones; the scan goes on, and a
    // bad item is copied to the output as written.
    auto bad = [&](std::string_view why) {
        if (!warned) {
            Log::Warning("Format string \"" + std::string(pattern) + "\": " + std::string(why));
            warned = true;
        }
    };
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '}') {
            if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
                out.push_back('}');
                i += 2;
            } else {
                bad("unmatched '}'");
                out.push_back('}');
                ++i;
            }
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // The first closing brace ends the item, so a format inside an item cannot contain one.
        size_t close = pattern.find('}', i + 1);
        if (close == std::string_view::npos) {
            bad("unclosed '{'");
            out.append(pattern.substr(i));
            break;
        }
        std::string_view item = pattern.substr(i + 1, close - i - 1);
        std::string_view format;
        // Splitting at the first colon lets the format hold more of them: {0:0:00} is index 0 with
        // the format "0:00". Without a colon, substr takes the whole item as the index.
        size_t colon = item.find(':');
        std::string_view indexText = item.substr(0, colon);
        if (colon != std::string_view::npos)
            format = item.substr(colon + 1);
        while (!indexText.empty() && indexText.back() == ' ')
            indexText.remove_suffix(1);
        size_t index = 0;
        auto res = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The end pointer must reach the end of the text, otherwise {0x} would pass as index 0.
        bool validIndex = !indexText.empty() && res.ec == std::errc() &&
                          res.ptr == indexText.data() + indexText.size();
        if (!validIndex) {
            bad("bad item {" + std::string(item) + "}");
            out.append(pattern.substr(i, close - i + 1));
        } else if (index >= count) {
            bad("no argument for {" + std::string(item) + "}");
            out.append(pattern.substr(i, close - i + 1));
        } else {
            args[index].AppendTo(out, format);
        }
        i = close + 1;
    }
    return out;
}

std::string FormatDate(const LocalDateTime& time, std::string_view pattern) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if (c == '\'' || c == '"') {
            size_t end = pattern.find(c, i + 1);
            if (end == std::string_view::npos)
                end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            // After an unclosed quote, end is the pattern's size, so this moves past it and the
            // loop ends.
            i = end + 1;
            continue;
        }
        if (c == '\\' && i + 1 < pattern.size()) {
            out.push_back(pattern[i + 1]);
            i += 2;
            continue;
        }
        // A run of one letter forms a single field, and its length sets the padding, limited to
        // two digits except for y and f.
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        const int width = static_cast<int>(run > 2 ? 2 : run);
        switch (c) {
            case 'y':
                // For the year 2005, y gives 5, yy gives 05 and yyyy gives 2005.
                if (run <= 2) {
                    AppendPadded(out, time.year % 100, width);
                } else {
                    AppendPadded(out, time.year, static_cast<int>(run));
                }
                break;
            case 'M':
                AppendPadded(out, time.month, width);
                break;
            case 'd':
                AppendPadded(out, time.day, width);
                break;
            case 'H':
                AppendPadded(out, time.hour, width);
                break;
            case 'h':
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                AppendPadded(out, time.hour % 12 == 0 ? 12 : time.hour % 12, width);
                break;
            case 'm':
                AppendPadded(out, time.minute, width);
                break;
            case 's':
                AppendPadded(out, time.second, width);
                break;
            case 'f': {
                std::string ms;
                // These are decimals of a second, so they are padded to three before being cut
                // from the right: 45 milliseconds is 045, ff gives 04 without rounding, and fffff
                // gives 04500.
                AppendPadded(ms, time.millisecond, 3);
                ms.resize(run > 3 ? 3 : run);
                out.append(ms);
                if (run > 3)
                    out.append(run - 3, '0');
                break;
            }
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

int HexDigit(char c) {
    // The result is 0 to 15, with letters of either case accepted, or -1 for another character,
    // which a caller must test before using it as a digit.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last byte needed is at i + extra, so a sequence cut short by the end of the text is
        // refused before it is read.
        if (i + extra >= s.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by extra; the smallest code point that needs that many bytes. C0 80 decodes to
        // 0, below 0x80, and is refused as overlong. Surrogates and values past 0x10FFFF are not
        // valid in UTF-8 either.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace platform
