// A damaged preference store loses only what the damage hit: the last good store kept beside
// it and a forgiving reader of the damaged text bring back every entry, a store written by a
// newer game is read but never written, and failed saves are heard of.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/files.h"
#include "platform/prefs.h"
#include "platform/save_failures.h"
#include "platform/scene/engine.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Eighteen entries as a player's store holds them: two settings and four boards.
std::map<std::string, PreferenceValue, std::less<>> PlayersStore() {
    std::map<std::string, PreferenceValue, std::less<>> v;
    v["MusicPlayer"] = 1;
    v["SoundPlayer"] = 0;
    for (int b = 1; b <= 4; ++b) {
        const std::string n = "Puzzle_" + std::to_string(b);
        // Board 2 gives "2|3|14|", the exact text the damage cases below search for, so a change
        // here has to be made there too.
        v[n] = std::to_string(b) + "|3|" + std::to_string(b * 7) + "|";
        std::string positions;
        for (int i = 0; i < 12; ++i)
            positions += std::to_string(i) + "/" + std::to_string(b) + ".5/-1.25/0/90|";
        v[n + "_Positions"] = positions;
        v[n + "_hints"] = b;
        // Multiples of 30.5 (30.5, 61, 91.5, 122) are exact in a float, so the checks can compare
        // them with plain equality.
        v[n + "_timer"] = 30.5f * static_cast<float>(b);
    }
    return v;
}

// Gives each test a directory of its own, so that the damaged copies and the last good store of
// one test are never seen by another.
class PrefsRecoveryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/jigsaw-prefs-recovery-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ / "prefs.json";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code form does not throw, so a directory that cannot be removed does not fail
        // the test.
        fs::remove_all(dir_, ec);
    }

    // The player's store saved the normal way (which also keeps the last good store).
    std::string SaveGoodStore() {
        PreferenceStore prefs(file_);
        for (const auto& [key, value] : PlayersStore()) {
            // The setter is picked by the type held in the variant. An int saved through SetFloat
            // would come back as a missing int, because the getters do not convert.
            if (const int* i = std::get_if<int>(&value))
                prefs.SetInt(key, *i);
            else if (const float* f = std::get_if<float>(&value))
                prefs.SetFloat(key, *f);
            else
                prefs.SetString(key, std::get<std::string>(value));
        }
        EXPECT_TRUE(prefs.Save());
        // An unreadable file becomes empty text here, which then fails in the callers that look
        // for a piece of it.
        return ReadTextFile(file_).value_or("");
    }

    // Checks that every entry of PlayersStore is there with its type and value. Extra entries are
    // not looked at, which lets the newer-store test use it on a file that also holds "Later".
    static void ExpectWholeStore(const PreferenceStore& prefs) {
        for (const auto& [key, value] : PlayersStore()) {
            SCOPED_TRACE(key);
            if (const int* i = std::get_if<int>(&value)) {
                // No stored int is -99 (they run from 0 to 4), so a missing key or one of another
                // type cannot pass as a match.
                EXPECT_EQ(prefs.GetInt(key, -99), *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                EXPECT_EQ(prefs.GetFloat(key, -99.0f), *f);
            } else {
                EXPECT_EQ(prefs.GetString(key, "missing"), std::get<std::string>(value));
            }
        }
    }

    int DamagedCopies() const {
        int n = 0;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for the prefix. Its result counts as 0 or 1.
        for (const auto& e : fs::directory_iterator(dir_))
            n += e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0;
        return n;
    }

    fs::path dir_;
    fs::path file_;
};

struct Damage {
    const char* name;
    // Takes the text of a good store by value and returns the damaged text, so one case cannot
    // affect the next.
    std::function<std::string(std::string)> apply;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // A text that is not found is recorded as a failure. Without that, a change in how the store
    // is written would leave the text undamaged and its case would pass for nothing. Only the
    // first match is replaced.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The kinds of damage found on players' disks and by hand.
const Damage kDamage[] = {
    {"bad UTF-8 in one unrelated value",
     [](std::string t) { return Replace(t, "\"2|3|14|\"", "\"2|\xC3\x28|14|\""); }},
    {"cut short at a third", [](std::string t) { return t.substr(0, t.size() / 3); }},
    {"cut short near the end", [](std::string t) { return t.substr(0, t.size() - 30); }},
    {"empty", [](std::string) { return std::string(); }},
    {"NUL bytes over a block",
     [](std::string t) { return t.replace(t.size() / 2, 120, std::string(120, '\0')); }},
    {"values as an array",
     [](std::string t) { return Replace(t, "\"values\": {", "\"values\": ["); }},
    {"values an empty array",
     [](std::string) { return std::string(R"({"values": [], "version": 1})"); }},
    {"version 0", [](std::string t) { return Replace(t, "\"version\": 1", "\"version\": 0"); }},
    {"a broken entry in the middle",
     [](std::string t) { return Replace(t, "\"type\": \"int\",", "\"type\": \"int\" \"oops\","); }},
};

TEST_F(PrefsRecoveryTest, EveryEntryComesBackFromEachKindOfDamage) {
    for (const Damage& d : kDamage) {
        SCOPED_TRACE(d.name);
        // The last good store and the damaged copy from the previous kind must go, or the count of
        // one copy below would be wrong. The whole directory is removed, so the save that follows
        // has to create it again.
        fs::remove_all(dir_);
        const std::string good = SaveGoodStore();
        const std::string damaged = d.apply(good);
        // Written around the store, so that only the main file is damaged and the last good store
        // still holds all eighteen entries.
        ASSERT_TRUE(WriteFileAtomic(file_, std::string_view(damaged)));
        // The capture has to exist before the store is opened, because the warning comes from the
        // constructor.
        LogCapture log;
        Log::SetQuiet(true);
        {
            PreferenceStore prefs(file_);
            // Damage must not be taken for a newer game's store, not even with version 0, or the
            // player could no longer save.
            EXPECT_FALSE(prefs.readOnly());
            ExpectWholeStore(prefs);
        }
        Log::SetQuiet(false);
        // One warning for the file, however many entries the damage hit.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.ContainsText("is damaged"));
        // The damaged file is kept as it was, and a good store took its place at once.
        EXPECT_EQ(DamagedCopies(), 1);
        // Nothing called Save in between, so a quiet and complete second opening shows that the
        // repaired store was written while the first one was being opened.
        LogCapture again;
        PreferenceStore reopened(file_);
        EXPECT_EQ(again.Count(LogLevel::Warning), 0);
        ExpectWholeStore(reopened);
    }
}

// Without a last good store, the forgiving reader alone brings back every entry the damage
// did not touch.
TEST_F(PrefsRecoveryTest, WithoutABackupEveryEntryTheDamageMissedIsRead) {
    const std::string good = SaveGoodStore();
    const auto all = PlayersStore();
    struct Case {
        const char* name;
        std::string text;
        // A lower bound, so the reader may bring back more than this. Blanking one entry of
        // eighteen leaves 17.
        size_t atLeast;
    };
    std::string nul = good;
    const size_t hit = nul.find("\"Puzzle_2_Positions\"");
    // The quoted key takes 20 of the 40 bytes and the rest falls on the start of its object, so
    // this entry cannot be found again. The length stays the same and the other entries keep their
    // places.
    nul.replace(hit, 40, std::string(40, '\0'));
    const Case cases[] = {
        {"bad UTF-8", Replace(good, "\"2|3|14|\"", "\"2|\xC3\x28|14|\""), 18},
        {"NUL bytes over one entry", nul, 17},
        {"a half", good.substr(0, good.size() / 2), 8},
        {"no closing braces", good.substr(0, good.rfind("}", good.rfind("}") - 1)), 18},
        {"compact, on one line",
         R"({"version":1,"values":{"a":{"type":"int","value":3},"b":{"type":"string","value":"x\u00e9\ud83d\ude00"}})",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecoveredPreferences r = RecoverPreferenceText(c.text);
        EXPECT_GE(r.values.size(), c.atLeast);
        for (const auto& [key, value] : r.values) {
            auto it = all.find(key);
            // The compact case holds "a" and "b", which are not in the player's store, so there is
            // nothing to compare them with here.
            if (it == all.end())
                continue;
            // A mended value may differ from what was saved. Any other value must be exact,
            // because a wrong value that is not marked would be taken as good.
            if (r.mended.count(key) == 0) {
                // Comparing the written text checks type and value together, since the type is
                // spelled out in the file.
                EXPECT_EQ(WritePreferenceText({{key, value}}),
                          WritePreferenceText({{key, it->second}}))
                    << key;
            }
        }
    }
    // The string whose bytes had to be taken as they were is marked so.
    RecoveredPreferences bad = RecoverPreferenceText(cases[0].text);
    // The byte C3 opens a two-byte UTF-8 character but 28 cannot continue it, so only this string
    // needs mending.
    EXPECT_EQ(bad.mended, (std::set<std::string, std::less<>>{"Puzzle_2"}));
    EXPECT_EQ(std::get<std::string>(bad.values.at("Puzzle_2")), "2|\xC3\x28|14|");
    EXPECT_EQ(bad.version, 1);
    RecoveredPreferences compact = RecoverPreferenceText(cases[4].text);
    // The escape 00e9 becomes the bytes C3 A9. The pair d83d de00 is one character, U+1F600, and
    // becomes four bytes; decoding each half alone would give invalid UTF-8.
    EXPECT_EQ(std::get<std::string>(compact.values.at("b")), "x\xC3\xA9\xF0\x9F\x98\x80");
}

TEST_F(PrefsRecoveryTest, AMendedValueGivesWayToTheLastGoodStore) {
    const std::string good = SaveGoodStore();
    ASSERT_TRUE(WriteFileAtomic(file_, Replace(good, "\"2|3|14|\"", "\"2|\xC3\x28|14|\"")));
    Log::SetQuiet(true);
    PreferenceStore prefs(file_);
    Log::SetQuiet(false);
    // The forgiving reader does find a value for this key, yet the clean one from the last good
    // store must win.
    EXPECT_EQ(prefs.GetString("Puzzle_2"), "2|3|14|");
    // Without the last good store the mended bytes are all there is, and they are kept.
    fs::remove(prefs.backupFile());
    // Opening the store above already put a repaired file in place, so the damage has to be
    // written again.
    ASSERT_TRUE(WriteFileAtomic(file_, Replace(good, "\"2|3|14|\"", "\"2|\xC3\x28|14|\"")));
    Log::SetQuiet(true);
    PreferenceStore alone(file_);
    Log::SetQuiet(false);
    EXPECT_EQ(alone.GetString("Puzzle_2"), "2|\xC3\x28|14|");
    EXPECT_EQ(alone.GetInt("MusicPlayer"), 1);
}

TEST_F(PrefsRecoveryTest, ANewerStoreIsReadButNeverWritten) {
    const std::string good = SaveGoodStore();
    // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would read as 0 and the store
    // would pass for a damaged one instead of a newer one.
    for (const char* version : {"2", "9", "4294967296"}) {
        SCOPED_TRACE(version);
        // A newer game's file: another version, an entry kind we do not know.
        std::string newer = Replace(good, "\"version\": 1", std::string("\"version\": ") + version);
        newer = Replace(newer, "\"values\": {",
                        R"("values": {"Later": {"type": "colour", "value": [1, 2]},)");
        ASSERT_TRUE(WriteFileAtomic(file_, std::string_view(newer)));
        LogCapture log;
        Log::SetQuiet(true);
        PreferenceStore prefs(file_);
        EXPECT_TRUE(prefs.readOnly());
        ExpectWholeStore(prefs);
        prefs.SetInt("MusicPlayer", 0);
        // Starts as true, so the check below passes only if the listener was really called, and
        // called with false.
        bool heard = true;
        prefs.set_onSaved([&](bool saved, const std::string&) { heard = saved; });
        EXPECT_FALSE(prefs.Save());
        Log::SetQuiet(false);
        EXPECT_FALSE(heard) << "a save that did not happen is not reported as one";
        EXPECT_TRUE(log.ContainsText("newer version"));
        EXPECT_EQ(ReadTextFile(file_), newer) << "kept untouched";
        // Opening a newer store must not refresh the last good store with its text. The directory
        // is not cleared between versions, so this also holds across the three passes.
        EXPECT_EQ(ReadTextFile(prefs.backupFile()), good) << "the last good store stays ours";
        EXPECT_EQ(DamagedCopies(), 0);
    }
}

TEST_F(PrefsRecoveryTest, AFolderInTheFilesPlaceFallsBackToTheLastGoodStore) {
    SaveGoodStore();
    fs::remove(file_);
    // With a folder here there is no text to read at all, so every entry has to come from
    // prefs.json.bak.
    fs::create_directories(file_);
    Log::SetQuiet(true);
    PreferenceStore prefs(file_);
    Log::SetQuiet(false);
    ExpectWholeStore(prefs);
    EXPECT_TRUE(fs::is_directory(file_)) << "left for the player to see";
}

TEST_F(PrefsRecoveryTest, ADamagedBackupGivesWhatItStillHolds) {
    const std::string good = SaveGoodStore();
    // This text holds no entry, so whatever is found below came from the backup.
    ASSERT_TRUE(WriteFileAtomic(file_, std::string_view("{\"values\": [")));
    // Without its end the backup is not valid JSON either, so it has to be read as forgivingly as
    // the main file.
    ASSERT_TRUE(WriteFileAtomic(dir_ / "prefs.json.bak", good.substr(0, good.size() - 20)));
    Log::SetQuiet(true);
    PreferenceStore prefs(file_);
    Log::SetQuiet(false);
    ExpectWholeStore(prefs);
}

TEST_F(PrefsRecoveryTest, ASavedStoreReadsBackAsItWasWrittenWhateverItHolds) {
    std::map<std::string, PreferenceValue, std::less<>> odd;
    odd["quote\"and\\slash"] = std::string("line\nbreak\ttab\x01");
    // The explicit length keeps the NUL and the x after it; without it the string would end after
    // two bytes.
    odd["bytes"] = std::string("\xff\xfe\0x", 4);
    odd["nan"] = std::numeric_limits<float>::quiet_NaN();
    odd["min"] = INT32_MIN;
    const std::string text = WritePreferenceText(odd);
    RecoveredPreferences r = RecoverPreferenceText(text);
    EXPECT_TRUE(r.mended.empty());
    // The texts are compared and not the maps, because a NaN is not equal to itself.
    EXPECT_EQ(WritePreferenceText(r.values), text);
}

// Saving that fails is told to the player, tried again at the next save, and its end is told.
TEST(SaveFailures, AFailedSaveIsToldAndTriedAgainAtTheNextSave) {
    // The clock is a plain variable, so the test can pass the repeat time without waiting.
    float now = 0.0f;
    std::vector<std::string> told;
    SaveFailures failures([&](const char* text, bool) { told.push_back(text); },
                          [&] { return now; });
    int levelTries = 0;
    bool levelWorks = false;
    auto writeLevel = [&] {
        ++levelTries;
        return levelWorks;
    };
    // The second argument says whether the save worked, and the third is the call that tries it
    // again later.
    failures.Saved("the level file", false, writeLevel);
    EXPECT_EQ(levelTries, 0) << "not again at once";
    EXPECT_EQ(told, std::vector<std::string>{kToastNotSaved});
    EXPECT_EQ(failures.waiting(), std::vector<std::string>{"the level file"});
    // The next save of anything tries it again; failing on, the player is not told again at
    // once, but after a minute.
    failures.Saved("the preferences", true, [] { return true; });
    // Another save that went through is what sets off the second try.
    EXPECT_EQ(levelTries, 1);
    // The clock still stands at 0, so this failure falls within the repeat time and no second
    // message is shown.
    failures.Saved("the level file", false, writeLevel);
    EXPECT_EQ(told.size(), 1u);
    now = SaveFailures::kRepeatSeconds + 1.0f;
    failures.Saved("the level file", false, writeLevel);
    EXPECT_EQ(told.size(), 2u);
    // From here the level file can be written. The next save of the preferences tries it again,
    // empties the waiting list and brings the closing message.
    levelWorks = true;
    failures.Saved("the preferences", true, [] { return true; });
    EXPECT_TRUE(failures.waiting().empty());
    EXPECT_EQ(told.back(), kToastSavedAgain);
}

}  // namespace
