// The command line's --pictures-dir flag.
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/app_options.h"

namespace {

// Puts a program name in front of args, since argv[0] is not a flag; Parse({}) therefore still
// passes one argument.
std::optional<platform::AppOptions> Parse(std::vector<const char*> args, std::string* error) {
    args.insert(args.begin(), "jigsaw");
    return platform::AppOptions::Parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(AppOptions, PicturesDir) {
    std::string error;
    auto o = Parse({"--headless", "--pictures-dir", "/tmp/albums"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->picturesDir, "/tmp/albums");
    EXPECT_TRUE(Parse({}, &error)->picturesDir.empty());
    EXPECT_FALSE(Parse({"--pictures-dir"}, &error));
    EXPECT_NE(error.find("--pictures-dir"), std::string::npos);
    // An empty value is refused like a missing one, so an empty picturesDir in a successful result
    // means the flag was not given.
    EXPECT_FALSE(Parse({"--pictures-dir", ""}, &error));
    EXPECT_NE(std::string(platform::AppOptions::Usage()).find("--pictures-dir"),
              std::string::npos);
}

}  // namespace
