/*
 * Checks how the game loop applies the saved music and sound settings when it starts, and how it
 * saves and obeys later changes. A test sets up preferences and toggles first, because the loop
 * reads them while starting, and then calls the loop and looks at its two players, the toggles and
 * the stored keys. Music and sound differ on purpose in the checks: switching music back on
 * restarts the main music, while switching sound back on plays nothing.
 */
#include "platform/ui/selectable.h"
#include "play_fixture.h"

namespace play_test {
namespace {

// A loop with clips and both toggles assigned. Start() has to run before music() or sound(), which
// dereference players reached through the loop.
struct AudioFixture : PlayFixture {
    Toggle* musicToggle = nullptr;
    Toggle* soundToggle = nullptr;

    void Start(bool authoredMusicToggle = true, bool authoredSoundToggle = true) {
        musicToggle = Panel("MusicToggle")->AddComponent<Toggle>();
        soundToggle = Panel("SoundToggle")->AddComponent<Toggle>();
        // The toggles get their state before the loop starts, so a test can tell whether starting
        // changed it.
        musicToggle->SetIsOnWithoutNotify(authoredMusicToggle);
        soundToggle->SetIsOnWithoutNotify(authoredSoundToggle);
        BuildBoard(2, 2);
        StartLoop([&](GameController& g) {
            g.musicMain = Clip("main");
            g.musicWin = Clip("win");
            g.musicLose = Clip("lose");
            g.soundGrab = Clip("grab");
            g.soundAssemble = Clip("assemble");
            g.musicToggleUI = musicToggle;
            g.soundToggleUI = soundToggle;
        });
    }
    AudioSource& music() { return *loop->musicPlayer; }
    AudioSource& sound() { return *loop->soundPlayer; }
};

TEST_F(AudioFixture, FirstRunPlaysAndWritesNothing) {
    // The music toggle is authored off although music plays by default. With no saved key the loop
    // neither corrects the toggle nor writes a key.
    Start(false, true);
    EXPECT_TRUE(music().enabled());
    EXPECT_TRUE(sound().enabled());
    EXPECT_EQ(music().lastPlayed(), loop->musicMain.get());
    EXPECT_FALSE(musicToggle->isOn());  // the authored state stays
    EXPECT_TRUE(soundToggle->isOn());
    EXPECT_FALSE(engine.prefs().HasKey("MusicPlayer"));
    EXPECT_FALSE(engine.prefs().HasKey("SoundPlayer"));
}

// A stored number and whether it means on: 5 and 1 do, 0 and -1 do not.
struct StoredCase {
    int stored;
    bool on;
};

class StoredSetting : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredSetting, IsOnWhenAboveZero) {
    PlayScreen s;
    s.engine.prefs().SetInt("MusicPlayer", GetParam().stored);
    s.engine.prefs().SetInt("SoundPlayer", GetParam().stored);
    auto* musicToggle = s.Panel("MusicToggle")->AddComponent<Toggle>();
    auto* soundToggle = s.Panel("SoundToggle")->AddComponent<Toggle>();
    // Both toggles begin opposite to the expected state, so they match at the end only if starting
    // the loop wrote the saved setting to them.
    musicToggle->SetIsOnWithoutNotify(!GetParam().on);
    soundToggle->SetIsOnWithoutNotify(!GetParam().on);
    s.BuildBoard(2, 1);
    s.StartLoop([&](GameController& g) {
        g.musicMain = Clip("main");
        g.soundDrop = Clip("drop");
        g.musicToggleUI = musicToggle;
        g.soundToggleUI = soundToggle;
    });
    EXPECT_EQ(s.loop->musicPlayer->enabled(), GetParam().on);
    EXPECT_EQ(s.loop->soundPlayer->enabled(), GetParam().on);
    EXPECT_EQ(musicToggle->isOn(), GetParam().on);
    EXPECT_EQ(soundToggle->isOn(), GetParam().on);
    // With music off the main music is not started at all, rather than started on a disabled
    // player.
    EXPECT_EQ(s.loop->musicPlayer->playCount(), GetParam().on ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredSetting,
                         ::testing::Values(StoredCase{5, true}, StoredCase{1, true},
                                           StoredCase{0, false}, StoredCase{-1, false}));

// A setting of the wrong type is damage, not "off": the player keeps music and sound.
TEST_F(AudioFixture, ASettingOfTheWrongTypeLeavesThePlayerOn) {
    // Both values would mean off if they were converted to a number, so staying on shows that the
    // type is checked. They are stored before Start(), which is when the loop reads them.
    engine.prefs().SetString("MusicPlayer", "0");
    engine.prefs().SetFloat("SoundPlayer", 0.0f);
    // The capture must exist before Start() to receive the warnings; quiet mode does not keep
    // messages from it.
    LogCapture log;
    Log::SetQuiet(true);
    Start();
    Log::SetQuiet(false);
    EXPECT_TRUE(music().enabled());
    EXPECT_TRUE(sound().enabled());
    EXPECT_TRUE(log.ContainsText("Saved value MusicPlayer"));
    EXPECT_TRUE(log.ContainsText("Saved value SoundPlayer"));
}

TEST_F(AudioFixture, MusicBackOnRestartsTheMainMusicLooping) {
    Start();
    // Leaves another clip and a cleared loop flag behind, so the checks below show that switching
    // on sets both again.
    loop->PlayMusic(loop->musicWin, false);
    loop->SetMusicActive(false);
    EXPECT_FALSE(music().enabled());
    EXPECT_FALSE(musicToggle->isOn());
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(engine.prefs().GetInt("MusicPlayer", -1), 0);
    const int plays = music().playCount();
    loop->SetMusicActive(true);
    EXPECT_EQ(music().playCount(), plays + 1);
    EXPECT_EQ(music().lastPlayed(), loop->musicMain.get());
    EXPECT_TRUE(music().loop);
    EXPECT_TRUE(musicToggle->isOn());
    EXPECT_EQ(engine.prefs().GetInt("MusicPlayer", -1), 1);
}

TEST_F(AudioFixture, MusicOffSilencesEveryMusic) {
    Start();
    loop->SetMusicActive(false);
    const int plays = music().playCount();
    loop->PlayMusic(loop->musicWin, false);
    loop->PlayMusic(loop->musicLose);
    EXPECT_EQ(music().playCount(), plays);
    // No piece has index -1, so the whole puzzle is solved and the next frame ends the game. The
    // end must not start any music either.
    SolveAllBut(-1);
    Frame();
    ASSERT_TRUE(loop->isGameFinished());
    EXPECT_EQ(music().playCount(), plays);
}

TEST_F(AudioFixture, SoundOffStopsEffectsAndOnPlaysNothing) {
    Start();
    loop->PlaySound(loop->soundGrab);
    EXPECT_EQ(sound().oneShotCount(), 1);
    loop->SetSoundActive(false);
    EXPECT_EQ(engine.prefs().GetInt("SoundPlayer", -1), 0);
    EXPECT_FALSE(soundToggle->isOn());
    loop->PlaySound(loop->soundGrab);
    // A hint is tried as well as a direct PlaySound, so the count also covers an effect the loop
    // would play itself.
    loop->ShowHint();
    EXPECT_EQ(sound().oneShotCount(), 1);
    loop->SetSoundActive(true);
    EXPECT_EQ(sound().oneShotCount(), 1);
    EXPECT_EQ(engine.prefs().GetInt("SoundPlayer", -1), 1);
}

TEST_F(AudioFixture, ToggleChangeReachesTheHandler) {
    Start();
    musicToggle->onValueChanged.AddListener([this](bool on) { loop->SetMusicActive(on); });
    // Unlike SetIsOnWithoutNotify, this calls the listeners. SetMusicActive writes the toggle too,
    // so the call comes back to the control that started it and has to settle there.
    musicToggle->set_isOn(false);
    EXPECT_FALSE(music().enabled());
    EXPECT_EQ(engine.prefs().GetInt("MusicPlayer", -1), 0);
}

TEST_F(AudioFixture, PlayMusicKeepsTheLoopFlagWithoutOne) {
    Start();
    loop->PlayMusic(loop->musicWin, false);
    // With the loop argument left out, the flag keeps its last value, here the false from the win
    // music.
    loop->PlayMusic(loop->musicMain);
    EXPECT_FALSE(music().loop);
    EXPECT_EQ(music().lastPlayed(), loop->musicMain.get());
    loop->PlayMusic(nullptr, true);
    EXPECT_FALSE(music().loop);  // no clip: nothing changes
}

TEST_F(PlayFixture, SettingsWithoutPlayersDoNothing) {
    BuildBoard(2, 1);
    // No clips or toggles are assigned. The calls must pass without a player, and a setting that
    // has nothing to act on is not saved.
    StartLoop();
    loop->SetMusicActive(false);
    loop->SetSoundActive(false);
    loop->PlaySound(Clip("x"));
    loop->PlayMusic(Clip("y"), true);
    EXPECT_FALSE(engine.prefs().HasKey("MusicPlayer"));
    EXPECT_FALSE(engine.prefs().HasKey("SoundPlayer"));
}

}  // namespace
}  // namespace play_test
