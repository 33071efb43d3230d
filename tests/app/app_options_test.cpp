// The command line's --grid (columns by rows within the generation screen's slider limits)
// and --pictures-dir.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_options.h"

namespace {

using platform::AppOptions;
using platform::SafeInsets;

// Parse expects an argv, so a program name goes in front. The vector is taken by value, which
// leaves the caller's list as it was.
std::optional<AppOptions> ParseArgs(std::vector<const char*> args, std::string* error) {
    args.insert(args.begin(), "jigsaw");
    return AppOptions::Parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(AppOptionsGrid, TakesColumnsByRowsWithinTheSliderLimits) {
    struct Case {
        const char* text;
        int columns, rows;
    };
    // The cases sit on the corners of the allowed range, 2 and 35. Those with unequal sides, such
    // as 7x5, would fail if columns and rows were swapped.
    for (const Case& c : {Case{"7x5", 7, 5}, Case{"2x2", 2, 2}, Case{"35x35", 35, 35},
                          Case{"2x35", 2, 35}, Case{"35x2", 35, 2}}) {
        std::string error;
        auto options = ParseArgs({"--grid", c.text}, &error);
        ASSERT_TRUE(options) << c.text << ": " << error;
        EXPECT_EQ(options->gridColumns, c.columns) << c.text;
        EXPECT_EQ(options->gridRows, c.rows) << c.text;
    }
    std::string error;
    auto none = ParseArgs({"--headless"}, &error);
    // Zero lies outside the 2 to 35 that can be asked for, so it can stand for "not given".
    ASSERT_TRUE(none);
    EXPECT_EQ(none->gridColumns, 0) << "no --grid keeps the scene's own";
    EXPECT_EQ(none->gridRows, 0);
}

TEST(AppOptionsGrid, RefusesSidesOutsideTheLimitsAndMalformedText) {
    // The first four are one step outside a limit, on each side in turn. The rest are malformed or
    // far out of range, among them trailing text and a number too large for a 32-bit int.
    for (const char* text : {"1x5", "5x1", "36x4", "4x36", "0x0", "-3x4", "7", "7x", "x5", "axb",
                             "7x5x3", "99999999999x4", ""}) {
        std::string error;
        EXPECT_FALSE(ParseArgs({"--grid", text}, &error)) << text;
        EXPECT_NE(error.find("--grid needs CxR"), std::string::npos) << error;
    }
    // A bad value and a missing value have different messages, and only the first quotes what was
    // given. Both begin with the words searched for above.
    std::string error;
    EXPECT_FALSE(ParseArgs({"--grid", "36x4"}, &error));
    EXPECT_EQ(error, "--grid needs CxR with 2 to 35 columns and rows, got 36x4");
    EXPECT_FALSE(ParseArgs({"--grid"}, &error));
    EXPECT_EQ(error, "--grid needs CxR, columns by rows");
}

TEST(AppOptions, PicturesDir) {
    std::string error;
    auto o = ParseArgs({"--headless", "--pictures-dir", "/tmp/albums"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->picturesDir, "/tmp/albums");
    // No arguments at all is a valid command line.
    EXPECT_TRUE(ParseArgs({}, &error)->picturesDir.empty());
    EXPECT_FALSE(ParseArgs({"--pictures-dir"}, &error));
    EXPECT_NE(error.find("--pictures-dir"), std::string::npos);
    // An empty folder is refused, so an empty picturesDir means that the option was not used.
    EXPECT_FALSE(ParseArgs({"--pictures-dir", ""}, &error));
    EXPECT_NE(std::string(platform::AppOptions::Usage()).find("--pictures-dir"), std::string::npos);
}

TEST(AppOptions, SafeInsetsTakeFourPixelCounts) {
    std::string error;
    auto o = ParseArgs({"--safe-insets", "0,47,0,34.5"}, &error);
    ASSERT_TRUE(o) << error;
    // 47 and 34.5 differ, so values landing in each other's places would show, and the half checks
    // that fractions are kept.
    EXPECT_EQ(o->safeInsets, (SafeInsets{0.0f, 47.0f, 0.0f, 34.5f}));
    EXPECT_EQ(ParseArgs({"--headless"}, &error)->safeInsets, SafeInsets{}) << "none by default";
    for (const char* text :
         {"", "1,2,3", "1,2,3,4,5", "1,2,,4", "-1,0,0,0", "a,b,c,d", "1;2;3;4"}) {
        // Names the failing text in the report, since the expectations below do not print it.
        SCOPED_TRACE(text);
        EXPECT_FALSE(ParseArgs({"--safe-insets", text}, &error));
        EXPECT_NE(error.find("--safe-insets"), std::string::npos);
    }
    EXPECT_FALSE(ParseArgs({"--safe-insets"}, &error));
}

}  // namespace
