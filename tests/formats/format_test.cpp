/*
 * Checks how numbers and dates become text and how text becomes numbers again. Most tests walk a
 * table of inputs and expected texts, while the round-trip tests feed the output of FormatFloat to
 * ParseFloat, so that a disagreement between the two shows up. Composite formats are tested on top
 * of these, since their items follow the same number rules. The log's quiet switch is global
 * state, so the test that sets it also sets it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "core/log.h"
#include "formats/format.h"

using namespace platform;

namespace {

struct FloatCase {
    float value;
    const char* text;
};

// At most seven significant digits are written and trailing zeros are dropped. The exponent form
// begins at 1E+07 and below 0.0001, as the neighbours 9999999 and 1E+07, and 0.0001 and 1E-05,
// show. Negative zero keeps its sign, and 359.99999f is already 360 as a float.
TEST(Format, FloatGeneralSevenDigits) {
    const FloatCase cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {0.1f, "0.1"},
        {-3.5f, "-3.5"},
        {90.0f, "90"},
        {-1.25f, "-1.25"},
        {-0.005f, "-0.005"},
        {0.0001f, "0.0001"},
        {0.00012345f, "0.00012345"},
        {1e-05f, "1E-05"},
        {-2.5e-05f, "-2.5E-05"},
        {1e-10f, "1E-10"},
        {123456.7f, "123456.7"},
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {10000000.0f, "1E+07"},
        {100.0f, "100"},
        {0.00099999f, "0.00099999"},
        {12345678.0f, "1.234568E+07"},
        {15000000.0f, "1.5E+07"},
        {1.0f / 3.0f, "0.3333333"},
        {359.99999f, "360"},
        {3.4028235e38f, "3.402823E+38"},
        {1.4e-45f, "1.401298E-45"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
}

// Rounding half to even would turn the first value into 1.234566E+07, so that case tells the two
// rules apart. The negative one comes out the same under both and checks that rounding goes by
// magnitude and not upwards.
TEST(Format, FloatRoundsHalfAwayFromZeroOnExactValue) {
    // Both are exact floats whose eighth digit is a 5 followed by zeros.
    EXPECT_EQ(FormatFloat(12345665.0f), "1.234567E+07");
    EXPECT_EQ(FormatFloat(-12345675.0f), "-1.234568E+07");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(1e-20), "1E-20");
    EXPECT_EQ(FormatInt(-42), "-42");
}

TEST(Format, ParseFloatReadsWhatFormatFloatWrites) {
    // Values with 7 significant digits across the whole range come back bit for bit.
    const float samples[] = {1e-05f,    -3.5f,   0.1f,         123456.7f,     1234567.0f,
                             359.9999f, -0.001f, 1.5e+07f,     6.543211e-20f, 2.718282f,
                             -0.0f,     1e-10f,  3.402823e38f, 1.175494e-38f};
    for (float f : samples) {
        auto back = ParseFloat(FormatFloat(f));
        ASSERT_TRUE(back.has_value()) << FormatFloat(f);
        // Bytes are compared because -0.0f == 0.0f is true, and a lost sign would go unnoticed
        // with ==.
        EXPECT_EQ(std::memcmp(&*back, &f, sizeof f), 0) << FormatFloat(f);
    }
    // Every float formats to text that parses back within half a unit in the 7th digit.
    for (float f = 1e-7f; f < 1e9f; f *= 1.37f) {
        auto back = ParseFloat(FormatFloat(f));
        ASSERT_TRUE(back.has_value());
        // Half a unit in the seventh digit of 1.000000 is 0.0000005, or 5e-7 of the value. For
        // larger leading digits the same half unit is a smaller share, so this bound covers them
        // too.
        EXPECT_LE(std::fabs(*back - f), std::fabs(f) * 5e-7f) << FormatFloat(f);
    }
}

// Text written with seven digits, read back and written again is the same text, so saving and
// loading never shifts a number (6.005017 must not come back as 6.005016).
TEST(Format, SevenDigitTextIsStableThroughAFloat) {
    // Each text is already in the form FormatFloat writes, otherwise the comparison would fail on
    // spelling alone. Several sit where neighbouring floats are nearly as far apart as
    // neighbouring seven-digit texts, such as 8.000001.
    const char* texts[] = {"6.005017", "6.005016",      "8.000001",     "9.999999",
                           "1.000001", "0.1",           "-3.5",         "359.9999",
                           "99.99999", "1E-05",         "1.234568E+07", "9999999",
                           "0.0001",   "-0.0001234567", "3.402823E+38", "1.175494E-38",
                           "-0",       "1.677722E+07"};
    for (const char* text : texts) {
        auto value = ParseFloat(text);
        ASSERT_TRUE(value.has_value()) << text;
        const std::string written = FormatFloat(*value);
        EXPECT_EQ(written, text);
        auto again = ParseFloat(written);
        ASSERT_TRUE(again.has_value()) << written;
        EXPECT_EQ(FormatFloat(*again), written) << text;
    }
    // Any float at all, from random bit patterns.
    std::mt19937 rng(20261224);
    // The seed is fixed, so every run tries the same patterns and a failure can be repeated. The
    // text lies within half a unit of x, and the float nearest to the text is at least as close to
    // it as x is, so it should format the same way.
    for (int i = 0; i < 200000; ++i) {
        uint32_t bits = rng();
        float x;
        std::memcpy(&x, &bits, sizeof x);
        // NaN and the infinities have no digits to keep stable. They are about one pattern in 256.
        if (!std::isfinite(x))
            continue;
        const std::string once = FormatFloat(x);
        auto back = ParseFloat(once);
        // Asserted, so that a broken rule stops at its first number and does not report thousands.
        ASSERT_TRUE(back.has_value()) << once;
        ASSERT_EQ(FormatFloat(*back), once) << x;
    }
}

// Blanks around the number, a leading plus, a missing digit on one side of the point and thousands
// commas are all accepted. Too small a number becomes zero with its sign kept, and too large a one
// becomes infinity, not a failure.
TEST(Format, ParseFloatAcceptsNumberForms) {
    const std::pair<const char*, float> cases[] = {
        {"0", 0.0f},
        {"  -3.5\t", -3.5f},
        {"+2", 2.0f},
        {"1E-05", 1e-05f},
        {"1e5", 1e5f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1,234.5", 1234.5f},
        {"1.5E+07", 1.5e7f},
        {"1e-50", 0.0f},
        {"-1e-50", -0.0f},
        {"1e39", INFINITY},
        {"-Infinity", -INFINITY},
        {"infinity", INFINITY},
    };
    for (const auto& [text, value] : cases) {
        auto got = ParseFloat(text);
        ASSERT_TRUE(got.has_value()) << text;
        EXPECT_EQ(*got, value) << text;
        // The comparison above treats -0 and 0 as equal, so the sign that "-1e-50" must keep is
        // checked on its own.
        EXPECT_EQ(std::signbit(*got), std::signbit(value)) << text;
    }
    // NaN is unequal even to itself, so it cannot go in the table.
    EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
}

// The whole text must be a number: "1x" and "1 2" fail although they start with one. "inf" is
// refused while "infinity" is read, and a comma needs a digit before it.
TEST(Format, ParseRejectsJunk) {
    for (const char* text : {"", " ", "abc", "1.2.3", "1e", "1e+", "--1", "+-1", "1x", "1 2", ",1",
                             ".", "-", "0x10", "inf", "nan1", "1,5e"}) {
        EXPECT_FALSE(ParseFloat(text).has_value()) << '"' << text << '"';
    }
    // Whole numbers allow no point or exponent, even where the value is whole, as in "1.0" and
    // "1e3". 2147483648 and -2147483649 are each one step outside 32 bits.
    for (const char* text : {"", "1.0", "12a", "--3", "2147483648", "-2147483649", "1e3", "+"}) {
        EXPECT_FALSE(ParseInt(text).has_value()) << '"' << text << '"';
    }
    EXPECT_EQ(ParseInt(" -17 "), -17);
    EXPECT_EQ(ParseInt("+5"), 5);
    EXPECT_EQ(ParseInt("-2147483648"), INT32_MIN);
}

TEST(Format, CompositeTimerLabel) {
    // Minutes, then seconds rounded half away from zero with two digits.
    EXPECT_EQ(Format("{0:0}:{1:00}", 3, 5), "3:05");
    EXPECT_EQ(Format("{0:0}:{1:00}", 2, 5.3f), "2:05");
    EXPECT_EQ(Format("{0:0}:{1:00}", 0, 9.4f), "0:09");
    // Each item is rounded by itself and nothing carries over, so 59.7 seconds shows as 0:60 and
    // not as 1:00.
    EXPECT_EQ(Format("{0:0}:{1:00}", 0, 59.7f), "0:60");
    EXPECT_EQ(Format("{0:0}:{1:00}", 1, 30.0f), "1:30");
    // An exact half goes up to 5. Rounding half to even would show 0:04.
    EXPECT_EQ(Format("{0:0}:{1:00}", 0, 4.5f), "0:05");
}

TEST(Format, CompositeItemsAndEscapes) {
    EXPECT_EQ(Format("{1}-{0}-{1}", "a", std::string("b")), "b-a-b");
    // The outer doubled braces stand for one literal brace each, and the innermost pair is the
    // item.
    EXPECT_EQ(Format("{{{0}}}", 7), "{7}");
    EXPECT_EQ(Format("x={0} y={1}", 0.25f, 1e-05f), "x=0.25 y=1E-05");
    EXPECT_EQ(Format("{0}", 0.1), "0.1");
    EXPECT_EQ(Format("no items"), "no items");
}

// The four bad forms are an index past the arguments, an index that is no number, a brace never
// closed and a closing brace alone. Each stays in the text as written and logs one warning.
TEST(Format, CompositeBadItemsWarnAndStayVisible) {
    LogCapture log;
    // Quiet is set for the whole log, so it must be off again before the test ends. The capture
    // still counts the warnings while it is on.
    Log::SetQuiet(true);
    EXPECT_EQ(Format("{2} {0}", 1), "{2} 1");
    EXPECT_EQ(Format("{x}", 1), "{x}");
    EXPECT_EQ(Format("open {0", 1), "open {0");
    EXPECT_EQ(Format("a } b"), "a } b");
    Log::SetQuiet(false);
    EXPECT_EQ(log.Count(LogLevel::Warning), 4);
}

struct CustomCase {
    double value;
    const char* format;
    const char* text;
};

// A 0 always prints a digit and # only one that is needed, so 0.5 gives ".5" and zero under "#"
// gives nothing. Extra whole digits are kept, as 123 under "00" shows. Ties go away from zero,
// 1.25 to 1.3, and -0.4 rounds to "0" without a minus. The quoted percent sign is plain text and
// does not multiply by 100.
TEST(Format, CustomNumericFormats) {
    const CustomCase cases[] = {
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {0.4, "0", "0"},
        {-0.4, "0", "0"},
        {7, "00", "07"},
        {123, "00", "123"},
        {1.25, "0.0", "1.3"},
        {1.0, "0.0", "1.0"},
        {0.5, "#.##", ".5"},
        {1.0, "#.##", "1"},
        {3.14159, "#.##", "3.14"},
        {1234.5, "#", "1235"},
        {0.0, "#", ""},
        {0.005, "0.00", "0.01"},
        {9.999, "0.00", "10.00"},
        {12.3, "000.0#", "012.3"},
        {5, "0'%'", "5%"},
        {1e-07, "0.########", "0.0000001"},
        {3, "D3", "003"},
        {2.345, "F2", "2.35"},
        {1234567.0, "G3", "1.23E+06"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.format), c.text) << c.value << " " << c.format;
    }
    // A float argument is rounded as shown: 2.675f is 2.67499995... in binary.
    EXPECT_EQ(Format("{0:0.00}", 2.675f), "2.68");
}

// Upper case MM is the month and lower case mm the minutes. The 45 milliseconds must be padded to
// 045, a single letter pads nothing, and the quoted h is copied as it is.
TEST(Format, DatePatterns) {
    LocalDateTime t{2024, 3, 7, 9, 5, 2, 45};
    EXPECT_EQ(FormatDate(t, "MMddyyyyHHmmss"), "03072024090502");
    EXPECT_EQ(FormatDate(t, "yyyy-MM-dd HH:mm:ss.fff"), "2024-03-07 09:05:02.045");
    EXPECT_EQ(FormatDate(t, "d/M/yy h'h'"), "7/3/24 9h");
    LocalDateTime evening{1999, 12, 31, 23, 59, 58, 999};
    EXPECT_EQ(FormatDate(evening, "MMddyyyyHHmmss"), "12311999235958");
    // Lower case hh counts twelve hours, so 23 becomes 11.
    EXPECT_EQ(FormatDate(evening, "hh"), "11");
}

// The time differs on every run, so only ranges are checked, and the stamp's length: 2 + 2 + 4 + 2
// + 2 + 2 = 14 characters.
TEST(Clock, LocalNowFieldsAreInRange) {
    LocalDateTime now = LocalNow();
    EXPECT_GE(now.year, 2000);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12);
    EXPECT_TRUE(now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour >= 0 && now.hour <= 23);
    EXPECT_TRUE(now.millisecond >= 0 && now.millisecond <= 999);
    EXPECT_EQ(FormatDate(now, "MMddyyyyHHmmss").size(), 14u);
    int ms = NowMilliseconds();
    EXPECT_TRUE(ms >= 0 && ms <= 999);
}

}  // namespace
