#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "platform/log.h"
#include "platform/prefs.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/jigsaw-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.json";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::vector<fs::path> Files() const {
        std::vector<fs::path> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
    fs::path file_;
};

TEST_F(PrefsTest, ValuesRoundTripThroughTheFile) {
    std::string positions;
    for (int i = 0; i < 1225; ++i)
        positions += std::to_string(i) + "/-3.5/-1.25/-0.005/90|";
    std::string bytes("a\0b\xff\xfe", 5);
    {
        PreferenceStore prefs(file_);
        EXPECT_FALSE(prefs.HasKey("MusicPlayer"));
        prefs.SetInt("MusicPlayer", 1);
        prefs.SetInt("Board_hints", -3);
        prefs.SetFloat("Board_timer", 0.1f);
        prefs.SetFloat("tiny", 1e-05f);
        prefs.SetFloat("odd", 16777215.0f);
        prefs.SetString("Board", "1|3|");
        prefs.SetString("Board_Positions", positions);
        prefs.SetString("bytes", bytes);
        prefs.SetString("empty", "");
        EXPECT_FALSE(fs::exists(file_)) << "nothing is written before Save";
        ASSERT_TRUE(prefs.Save());
    }
    PreferenceStore prefs(file_);
    EXPECT_EQ(prefs.GetInt("MusicPlayer"), 1);
    EXPECT_EQ(prefs.GetInt("Board_hints"), -3);
    EXPECT_EQ(prefs.GetFloat("Board_timer"), 0.1f);
    EXPECT_EQ(prefs.GetFloat("tiny"), 1e-05f);
    EXPECT_EQ(prefs.GetFloat("odd"), 16777215.0f);
    EXPECT_EQ(prefs.GetString("Board"), "1|3|");
    EXPECT_EQ(prefs.GetString("Board_Positions"), positions);
    EXPECT_EQ(prefs.GetString("bytes"), bytes);
    EXPECT_TRUE(prefs.HasKey("empty"));
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
    // The file is readable JSON with the types spelled out.
    auto text = ReadTextFile(file_);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("\"MusicPlayer\": {\n      \"type\": \"int\",\n      \"value\": 1"),
              std::string::npos);
    EXPECT_NE(text->find("\"value\": 0.1\n"), std::string::npos);
    EXPECT_EQ(Files(), std::vector<fs::path>{"prefs.json"});
}

TEST_F(PrefsTest, DefaultsTypesAndDeletion) {
    PreferenceStore prefs(file_);
    EXPECT_EQ(prefs.GetInt("none", 42), 42);
    EXPECT_EQ(prefs.GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("none", "x"), "x");
    EXPECT_EQ(prefs.FindString("none"), nullptr);
    prefs.SetInt("k", 5);
    EXPECT_EQ(prefs.GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("k", "d"), "d");
    prefs.SetString("k", "now text");
    EXPECT_EQ(prefs.GetInt("k", 7), 7);
    ASSERT_NE(prefs.FindString("k"), nullptr);
    EXPECT_EQ(*prefs.FindString("k"), "now text");
    prefs.DeleteKey("k");
    EXPECT_FALSE(prefs.HasKey("k"));
    prefs.DeleteKey("k");
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("b"));
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(PreferenceStore(file_).HasKey("a"));
}

TEST_F(PrefsTest, DamagedFileIsKeptAsideAndStoreStartsEmpty) {
    const char* damaged[] = {
        "{\"version\": 1, \"values\": {\"a\": {\"type\": \"int\", \"value\": 1}",  // cut short
        "[1, 2, 3]",
        "{\"version\": 1, \"values\": {\"a\": {\"type\": \"int\", \"value\": \"x\"}}}",
        "{\"version\": 9, \"values\": {}}",
        "\x01\x02 not json",
    };
    for (const char* content : damaged) {
        SCOPED_TRACE(content);
        fs::remove_all(dir_);
        ASSERT_TRUE(WriteFileAtomic(file_, std::string_view(content)));
        LogCapture log;
        Log::SetQuiet(true);
        PreferenceStore prefs(file_);
        Log::SetQuiet(false);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.ContainsText(file_.string()));
        EXPECT_FALSE(prefs.HasKey("a"));
        auto files = Files();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].string().rfind("prefs.json.damaged-", 0), 0u) << files[0];
        EXPECT_EQ(ReadTextFile(dir_ / files[0]), content);
        // Saving afterwards writes a fresh file beside the kept one.
        prefs.SetInt("fresh", 1);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(Files().size(), 2u);
        EXPECT_EQ(PreferenceStore(file_).GetInt("fresh"), 1);
    }
}

TEST_F(PrefsTest, MissingFileIsAQuietFirstRun) {
    LogCapture log;
    PreferenceStore prefs(dir_ / "sub" / "prefs.json");
    EXPECT_TRUE(log.entries().empty());
    prefs.SetInt("x", 1);
    EXPECT_TRUE(prefs.Save());
    EXPECT_TRUE(fs::exists(dir_ / "sub" / "prefs.json"));
}

TEST_F(PrefsTest, SaveFailureIsLoggedAndReturnsFalse) {
    fs::create_directories(file_);  // a folder where the file should be
    LogCapture log;
    Log::SetQuiet(true);
    PreferenceStore prefs(file_);
    prefs.SetInt("x", 1);
    EXPECT_FALSE(prefs.Save());
    Log::SetQuiet(false);
    EXPECT_GE(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsText("Could not save preferences"));
}

TEST_F(PrefsTest, NonFiniteFloatsSurvive) {
    {
        PreferenceStore prefs(file_);
        prefs.SetFloat("inf", INFINITY);
        prefs.SetFloat("nan", NAN);
        ASSERT_TRUE(prefs.Save());
    }
    PreferenceStore prefs(file_);
    EXPECT_EQ(prefs.GetFloat("inf"), INFINITY);
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
}

}  // namespace
