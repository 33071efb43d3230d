/*
 * Drives one AudioSource on a working mixer and judges it by how many voices the mixer is playing
 * after each call. A source has at most one voice for its clip, and each one-shot adds another, so
 * the expected counts follow from the calls made. Clips play in real time, which is why one test
 * waits for a sound to end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "audio/audio_fixture.h"
#include "core/log.h"
#include "platform/scene/audio_source.h"
#include "platform/scene/engine.h"

namespace audio_test {
namespace {

using namespace platform;

// The mixer is made first so that it outlives the engine, whose sources stop their voices
// when they are destroyed (the application tears down in the same order).
struct SourceOnEngine : ::testing::Test {
    MixerBackend mixer;
    Engine engine;
    AudioSource* source = nullptr;
    AudioClipPtr music, click;

    SourceOnEngine() {
        engine.set_audio(&mixer);
        source = engine.CreateObject("Player")->AddComponent<AudioSource>();
        // Three seconds keep the music sounding while a test makes its checks, and the one-second
        // click ends well within WaitFor's default of three.
        music = Tone(mixer, 3.0f, "music");
        click = Tone(mixer, 1.0f, "click");
    }
};

TEST_F(SourceOnEngine, PlayCutsOffThePreviousClip) {
    // The clips are checked in each test because a fatal assertion cannot be used in the fixture's
    // constructor.
    ASSERT_TRUE(music && click);
    source->clip = music;
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(mixer.playingVoices(), 1);
    source->Play();
    EXPECT_EQ(mixer.playingVoices(), 1);
    source->clip = click;
    // With loop still on, the click would never end and the wait below would run out.
    source->loop = false;
    source->Play();
    EXPECT_EQ(mixer.playingVoices(), 1);
    EXPECT_EQ(source->lastPlayed(), click.get());
    EXPECT_TRUE(WaitFor([&] { return !source->isPlaying(); }));
    EXPECT_EQ(mixer.playingVoices(), 0);
}

TEST_F(SourceOnEngine, OneShotsPlayOverEachOtherAndTheClip) {
    ASSERT_TRUE(music && click);
    source->clip = music;
    source->Play();
    source->PlayOneShot(click);
    source->PlayOneShot(click, 0.5f);
    // One voice for the clip and two for the one-shots; after Stop the two remain.
    EXPECT_EQ(mixer.playingVoices(), 3);
    EXPECT_EQ(source->oneShotCount(), 2);
    // A one-shot leaves the clip playing; Stop ends only the clip.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(mixer.playingVoices(), 2);
}

TEST_F(SourceOnEngine, SwitchingOffSilencesAtOnceAndStaysSilent) {
    ASSERT_TRUE(music && click);
    LogCapture log;
    source->clip = music;
    source->loop = true;
    source->Play();
    source->PlayOneShot(click);
    ASSERT_EQ(mixer.playingVoices(), 2);

    source->set_enabled(false);
    EXPECT_EQ(mixer.playingVoices(), 0);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    source->PlayOneShot(click);
    EXPECT_EQ(mixer.playingVoices(), 0);
    // One warning for the refused Play and one for the refused PlayOneShot.
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);

    source->set_enabled(true);
    EXPECT_EQ(mixer.playingVoices(), 0);  // switching on plays nothing by itself
    source->Play();
    EXPECT_EQ(mixer.playingVoices(), 1);

    // Deactivating the object silences it the same way.
    source->gameObject().SetActive(false);
    EXPECT_EQ(mixer.playingVoices(), 0);
}

TEST_F(SourceOnEngine, DestroyedSourceStopsItsVoices) {
    ASSERT_TRUE(music);
    source->clip = music;
    source->Play();
    // The same clip now sounds twice, once as the source's clip and once as a one-shot, and both
    // voices have to go.
    source->PlayOneShot(music);
    engine.Destroy(&source->gameObject());
    // The check comes after a whole step, so the voices may stop either in Destroy or during that
    // step.
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(mixer.playingVoices(), 0);
}

TEST_F(SourceOnEngine, PlayOnAwakeStartsWhenTheSourceIsAdded) {
    ASSERT_TRUE(music);
    GameObject* go = engine.CreateObject("Music");
    // The object is inactive while the source is added and filled in, so playOnAwake has its clip
    // by the time activation makes it count.
    go->SetActive(false);
    auto* awake = go->AddComponent<AudioSource>();
    awake->clip = music;
    awake->loop = true;
    awake->playOnAwake = true;
    EXPECT_EQ(mixer.playingVoices(), 0);
    go->SetActive(true);
    EXPECT_TRUE(awake->isPlaying());
    EXPECT_EQ(mixer.playingVoices(), 1);
}

}  // namespace
}  // namespace audio_test
