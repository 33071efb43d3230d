/*
 * Checks the preference store against real files in a temporary directory made for each test.
 * Opening a store loads its file, clears away unfinished temporaries and sets damage aside; the
 * setters change memory, and Save writes the file and a last good copy beside it. The tests
 * therefore save or plant a file, open a store on the same path, and look at its values, the log
 * and the files in the directory. Where the log of an opening matters, the capture starts before
 * the store is made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/log.h"
#include "platform/files.h"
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
        // Clean-up errors are dropped here, so they cannot throw out of the fixture and hide the
        // result of the test itself.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Bare file names, sorted because a directory is listed in no fixed order. The tests index the
    // result: "prefs.json" comes first, then "prefs.json.bak", then "prefs.json.damaged-" and its
    // suffix.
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
    // A board of 1225 pieces makes one value of tens of kilobytes, which must not be cut or split.
    std::string positions;
    for (int i = 0; i < 1225; ++i)
        positions += std::to_string(i) + "/-3.5/-1.25/-0.005/90|";
    // The length of 5 keeps the NUL inside the string. The last two bytes are not valid UTF-8, so
    // JSON cannot hold them as plain text.
    std::string bytes("a\0b\xff\xfe", 5);
    {
        PreferenceStore prefs(file_);
        EXPECT_FALSE(prefs.HasKey("MusicPlayer"));
        prefs.SetInt("MusicPlayer", 1);
        prefs.SetInt("Board_hints", -3);
        // 0.1 has no exact binary form. The same float must come back although the file shows just
        // the short 0.1.
        prefs.SetFloat("Board_timer", 0.1f);
        prefs.SetFloat("tiny", 1e-05f);
        // 16777215 is 2 to the power of 24 minus 1 and needs all the precision a float has, so
        // writing too few digits would change it.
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
    // An empty string is a stored value, so the caller's default must not replace it.
    EXPECT_EQ(prefs.GetString("empty", "default"), "");
    // The file is readable JSON with the types spelled out.
    auto text = ReadTextFile(file_);
    ASSERT_TRUE(text.has_value());
    // Pins down the layout as well as the content: the indentation and the order of type before
    // value.
    EXPECT_NE(text->find("\"MusicPlayer\": {\n      \"type\": \"int\",\n      \"value\": 1"),
              std::string::npos);
    // The line break right after 0.1 rules out a longer spelling with the float's rounding digits
    // behind it.
    EXPECT_NE(text->find("\"value\": 0.1\n"), std::string::npos);
    // The last good store beside it is the same.
    EXPECT_EQ(Files(), (std::vector<fs::path>{"prefs.json", "prefs.json.bak"}));
    EXPECT_EQ(ReadTextFile(dir_ / "prefs.json.bak"), text);
}

TEST_F(PrefsTest, DefaultsTypesAndDeletion) {
    PreferenceStore prefs(file_);
    EXPECT_EQ(prefs.GetInt("none", 42), 42);
    EXPECT_EQ(prefs.GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(prefs.GetString("none", "x"), "x");
    EXPECT_EQ(prefs.FindString("none"), nullptr);
    prefs.SetInt("k", 5);
    // The key exists but holds an int. The getters do not convert, so the default comes back.
    EXPECT_EQ(prefs.GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(prefs.GetString("k", "d"), "d");
    // Setting a key again replaces its type along with its value, so the int is gone afterwards.
    prefs.SetString("k", "now text");
    EXPECT_EQ(prefs.GetInt("k", 7), 7);
    ASSERT_NE(prefs.FindString("k"), nullptr);
    EXPECT_EQ(*prefs.FindString("k"), "now text");
    prefs.DeleteKey("k");
    EXPECT_FALSE(prefs.HasKey("k"));
    // Deleting a key that is already gone must do nothing.
    prefs.DeleteKey("k");
    prefs.SetInt("a", 1);
    prefs.SetInt("b", 2);
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_FALSE(prefs.HasKey("b"));
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(PreferenceStore(file_).HasKey("a"));
}

TEST_F(PrefsTest, ADamagedFileWithNothingReadableIsKeptAsideAndTheStoreStartsEmpty) {
    // Each of these gives no entry: a root that is no object, values as an array, no values, a
    // version that is an array, no version, version 0, and bytes that are no JSON.
    const char* damaged[] = {
        "[1, 2, 3]",         "{\"version\": 1, \"values\": [\"a\"]}",
        "{\"version\": 1}",  "{\"version\": [1], \"values\": {}}",
        "{\"values\": {}}",  "{\"version\": 0, \"values\": {}}",
        "\x01\x02 not json",
    };
    for (const char* content : damaged) {
        SCOPED_TRACE(content);
        // Clears the copy set aside for the previous text, so that exactly three files can be
        // expected each time.
        fs::remove_all(dir_);
        ASSERT_TRUE(WriteFileAtomic(file_, std::string_view(content)));
        LogCapture log;
        Log::SetQuiet(true);
        PreferenceStore prefs(file_);
        Log::SetQuiet(false);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.ContainsText(file_.string()));
        // The "a" in the second text is an element of an array and must not turn into a key.
        EXPECT_FALSE(prefs.HasKey("a"));
        // The damaged file is kept as it was; an empty store took its place at once.
        auto files = Files();
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(files[0], "prefs.json");
        EXPECT_EQ(files[1], "prefs.json.bak");
        EXPECT_EQ(files[2].string().rfind("prefs.json.damaged-", 0), 0u) << files[2];
        EXPECT_EQ(ReadTextFile(dir_ / files[2]), content);
        prefs.SetInt("fresh", 1);
        ASSERT_TRUE(prefs.Save());
        // The save replaces the store and its last good copy but must not set a second copy aside.
        EXPECT_EQ(Files().size(), 3u);
        EXPECT_EQ(PreferenceStore(file_).GetInt("fresh"), 1);
    }
}

TEST_F(PrefsTest, ADeeplyNestedVersionIsSetAsideWithoutRecursing) {
    // 200000 open brackets would exhaust the stack of code that calls itself once for each level,
    // whether to parse, copy, print or free the value.
    const std::string text =
        R"({"values": {}, "version": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
    ASSERT_TRUE(WriteFileAtomic(file_, std::string_view(text)));
    LogCapture log;
    Log::SetQuiet(true);
    PreferenceStore prefs(file_);
    Log::SetQuiet(false);
    // The message gives only the kind of the version, not its content, which would be 400000
    // characters long.
    EXPECT_TRUE(log.ContainsText("unknown version array"));
    EXPECT_EQ(Files().size(), 3u) << "the file, the last good store and the damaged copy";
    // Only a higher version number makes a store read-only. A version that is no number counts as
    // damage, so saving goes on working.
    EXPECT_FALSE(prefs.readOnly());
}

TEST_F(PrefsTest, MissingFileIsAQuietFirstRun) {
    LogCapture log;
    // Neither the file nor its folder exists. The constructor must not warn about that, and Save
    // has to create the folder.
    PreferenceStore prefs(dir_ / "sub" / "prefs.json");
    EXPECT_TRUE(log.entries().empty());
    prefs.SetInt("x", 1);
    EXPECT_TRUE(prefs.Save());
    EXPECT_TRUE(fs::exists(dir_ / "sub" / "prefs.json"));
}

TEST_F(PrefsTest, SaveFailureIsLoggedAndReturnsFalse) {
    // A folder in the way stops the save even when the tests run as root, which would ignore file
    // permissions.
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
        // JSON has no number for infinity or NaN, so the store needs its own way to write them and
        // must read it back.
        prefs.SetFloat("inf", INFINITY);
        prefs.SetFloat("nan", NAN);
        ASSERT_TRUE(prefs.Save());
    }
    PreferenceStore prefs(file_);
    EXPECT_EQ(prefs.GetFloat("inf"), INFINITY);
    // NaN is not equal to itself, so an equality check would fail even with the right value.
    EXPECT_TRUE(std::isnan(prefs.GetFloat("nan")));
}

// A crash during a save leaves its temporary behind; a later run, often with the same process
// id in a container, must still save, and the leftovers must not pile up.
TEST_F(PrefsTest, LeftoversOfACrashedSaveNeitherBlockSavingNorPileUp) {
    PreferenceStore prefs(file_);
    prefs.SetInt("MusicPlayer", 1);
    // Names an earlier run with this process id would have used for its first saves.
    const std::string pid = std::to_string(::getpid());
    for (int n = 0; n < 300; ++n) {
        // The stream is a temporary object and closes at the end of the statement, so no leftover
        // is still open or locked when the store looks at it.
        std::ofstream(dir_ / ("prefs.json.tmp-" + pid + "-" + std::to_string(n))) << "{\"half";
    }
    // Every save needs a fresh temporary name although 300 likely ones are taken.
    for (int save = 0; save < 3; ++save)
        ASSERT_TRUE(prefs.Save()) << save;

    // The last good store's own temporaries go the same way.
    for (int n = 0; n < 3; ++n)
        std::ofstream(dir_ / ("prefs.json.bak.tmp-" + pid + "-" + std::to_string(n))) << "{";

    LogCapture log;
    PreferenceStore restarted(file_);
    EXPECT_EQ(Files(), (std::vector<fs::path>{"prefs.json", "prefs.json.bak"}));
    // The count of 300 shows that the three saves above neither used nor removed a leftover, and
    // that the three beside the backup are not counted in this message.
    EXPECT_TRUE(log.ContainsText("Removed 300 unfinished temporary files"));
    EXPECT_EQ(restarted.GetInt("MusicPlayer"), 1);
}

TEST_F(PrefsTest, ATemporaryStillBeingWrittenIsLeftAlone) {
    ASSERT_TRUE(WriteFileAtomic(file_, std::string_view("{\"version\": 1, \"values\": {}}")));
    // Another copy of the game in the middle of its save holds a lock on its temporary.
    fs::path busy = dir_ / "prefs.json.tmp-1-busy";
    fs::path stale = dir_ / "prefs.json.tmp-1-stale";
    // Shaped like a temporary but made for another file, so matching on ".tmp-" alone would
    // wrongly remove it.
    fs::path other = dir_ / "other.json.tmp-1-2";
    for (const fs::path& p : {busy, stale, other})
        std::ofstream(p) << "x";
    int fd = ::open(busy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // flock ties the lock to this one opening of the file, so the store meets it even though both
    // are in the same process.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The clean-up runs in this constructor, so the descriptor must stay open until it is done;
    // closing it releases the lock.
    PreferenceStore prefs(file_);
    ::close(fd);
    EXPECT_TRUE(fs::exists(busy));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(other)) << "only the store's own temporaries are touched";
}

// One bad entry costs only itself: the music switch and every other board's progress load.
TEST_F(PrefsTest, ABadEntryIsSkippedAndTheRestLoads) {
    struct Case {
        const char* entry;
        const char* why;
    };
    // The large integers are chosen to look harmless when cut to 32 bits: 4294967296 would become
    // 0 and 18446744073709551615 would become -1. A float made from 1e300 would overflow.
    const Case cases[] = {
        {R"({"type": "int", "value": "x"})", "value is not an integer"},
        {R"({"type": "int", "value": 1.5})", "value is not an integer"},
        {R"({"type": "int", "value": 4294967296})", "value is outside int"},
        {R"({"type": "int", "value": 18446744073709551615})", "value is outside int"},
        {R"({"type": "float", "value": 1e300})", "value is outside float"},
        {R"({"type": "float", "value": "fast"})", "value is not a float"},
        {R"({"type": "float"})", "value is not a float"},
        {R"({"type": "string", "value": 7})", "value is not a string"},
        {R"({"type": "string", "base64": "%%%"})", "bad base64"},
        {R"({"type": "colour", "value": 1})", "unknown type"},
        {R"({"type": 3})", "type is not a string"},
        {R"([1, 2])", "not an object with a type"},
        {R"("0|1|")", "not an object with a type"},
    };
    // Nested far deeper than any value: looked at, never copied or printed.
    const std::string deep =
        R"({"type": "int", "value": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Case keeps only the pointer, which holds because deep is never changed and lives until the
    // end of the test.
    all.push_back({deep.c_str(), "value is not an integer"});
    for (const Case& c : all) {
        // Shortened so that a failure in the deeply nested case does not print 400000 brackets.
        SCOPED_TRACE(std::string(c.entry).substr(0, 80));
        fs::remove_all(dir_);
        // The bad entry stands between good ones, so a loader that gave up at it would lose the
        // board behind it.
        std::string text = std::string(R"({"version": 1, "values": {)") +
                           R"("MusicPlayer": {"type": "int", "value": 1},)" + R"("Broken": )" +
                           c.entry + "," + R"("Puzzle": {"type": "string", "value": "0|3|"},)" +
                           R"("Puzzle_timer": {"type": "float", "value": 42.5}}})";
        ASSERT_TRUE(WriteFileAtomic(file_, std::string_view(text)));
        LogCapture log;
        Log::SetQuiet(true);
        PreferenceStore prefs(file_);
        Log::SetQuiet(false);
        EXPECT_EQ(prefs.GetInt("MusicPlayer"), 1);
        EXPECT_EQ(prefs.GetString("Puzzle"), "0|3|");
        EXPECT_EQ(prefs.GetFloat("Puzzle_timer"), 42.5f);
        EXPECT_FALSE(prefs.HasKey("Broken"));
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.ContainsText("\"Broken\"")) << "the warning names the key";
        EXPECT_TRUE(log.ContainsText(c.why));
        // A copy of the file as it was is kept aside, and the readable entries are saved.
        auto files = Files();
        ASSERT_EQ(files.size(), 3u);
        EXPECT_EQ(files[0], "prefs.json");
        EXPECT_EQ(files[2].string().rfind("prefs.json.damaged-", 0), 0u) << files[2];
        // The copy must match byte for byte, since it is the one place where the broken entry
        // survives once the store has been saved again.
        EXPECT_EQ(ReadTextFile(dir_ / files[2]), text);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(PreferenceStore(file_).GetString("Puzzle"), "0|3|");
    }
}

TEST_F(PrefsTest, TypedLookupsTellAWrongTypeFromAMissingKey) {
    PreferenceStore prefs(file_);
    prefs.SetString("Puzzle_hints", "3");
    prefs.SetInt("Puzzle_timer", 30);
    // A typed lookup gives null both for a value of another type and for a missing key. The text
    // "3" is not parsed and the int 30 is not turned into a float, so a caller needs HasKey to
    // tell the two apart.
    EXPECT_EQ(prefs.FindInt("Puzzle_hints"), nullptr);
    EXPECT_EQ(prefs.FindFloat("Puzzle_timer"), nullptr);
    ASSERT_NE(prefs.FindInt("Puzzle_timer"), nullptr);
    EXPECT_EQ(*prefs.FindInt("Puzzle_timer"), 30);
    EXPECT_EQ(prefs.FindInt("missing"), nullptr);
}

}  // namespace
