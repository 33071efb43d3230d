/*
 * Plays generated tones through MixerBackend and checks how long voices, and the sound data behind
 * them, stay alive. Every test makes its own mixer, so no voices or counts carry over between
 * tests. The id that Play returns is followed through IsPlaying until Stop, or until WaitFor sees
 * the voice end by itself. LiveDeviceSources and LiveDeviceClips then tell what the device still
 * holds.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>

#include "audio/audio_fixture.h"
#include "core/log.h"

namespace audio_test {
namespace {

using platform::AudioClip;
using platform::AudioClipPtr;
using platform::LogCapture;
using platform::LogLevel;
using platform::MixerBackend;

TEST(MixerBackend, EveryPlayIsAVoiceOfItsOwnUntilStopped) {
    // Capturing starts before the mixer exists, so the zero count at the end covers opening the
    // device and the calls with stale ids too.
    LogCapture log;
    MixerBackend mixer;
    ASSERT_TRUE(mixer.device().open());
    AudioClipPtr music = Tone(mixer, 2.0f, "music");
    ASSERT_TRUE(music);
    EXPECT_NEAR(music->length, 2.0f, 0.01f);
    EXPECT_EQ(music->name, "music");

    // The tone lasts two seconds, so neither voice should run out by itself while the checks below
    // are made.
    const int a = mixer.Play(*music, false, 1.0f);
    const int b = mixer.Play(*music, false, 0.5f);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_TRUE(mixer.IsPlaying(a));
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_EQ(mixer.playingVoices(), 2);

    mixer.SetVolume(b, 0.2f);
    mixer.Stop(a);
    EXPECT_FALSE(mixer.IsPlaying(a));
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_EQ(mixer.playingVoices(), 1);

    // Ids that are stale, unknown or empty are harmless.
    mixer.Stop(a);
    mixer.Stop(0);
    mixer.Stop(12345);
    mixer.SetVolume(a, 1.0f);
    EXPECT_FALSE(mixer.IsPlaying(0));
    EXPECT_FALSE(mixer.IsPlaying(12345));

    mixer.Stop(b);
    EXPECT_EQ(mixer.playingVoices(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST(MixerBackend, LoopingVoiceKeepsPlayingWhileAPlainOneEnds) {
    MixerBackend mixer;
    AudioClipPtr clip = Tone(mixer, 0.1f);
    ASSERT_TRUE(clip);
    const int looping = mixer.Play(*clip, true, 1.0f);
    const int once = mixer.Play(*clip, false, 1.0f);
    // Both voices play the same 0.1 s clip; 0.3 s more is three further lengths, so a looping
    // voice that ended after one pass would be caught.
    EXPECT_TRUE(WaitFor([&] { return !mixer.IsPlaying(once); }));
    Sleep(0.3);  // a few rounds of the loop
    EXPECT_TRUE(mixer.IsPlaying(looping));
    mixer.Stop(looping);
    EXPECT_FALSE(mixer.IsPlaying(looping));
}

TEST(MixerBackend, FinishedClipStopsOnTime) {
    MixerBackend mixer;
    AudioClipPtr clip = Tone(mixer, 0.3f);
    ASSERT_TRUE(clip);
    // Read before Play, so the measured time includes the call itself and can't come out shorter
    // than the voice's life.
    const auto start = std::chrono::steady_clock::now();
    const int voice = mixer.Play(*clip, false, 1.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    ASSERT_TRUE(WaitFor([&] { return !mixer.IsPlaying(voice); }));
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Never early; the upper bound only says it did end, machines under load run late.
    EXPECT_GE(elapsed, 0.25);
    EXPECT_EQ(mixer.playingVoices(), 0);
}

TEST(MixerBackend, EndedVoicesGiveTheirDeviceSourcesBack) {
    MixerBackend mixer;
    AudioClipPtr click = Tone(mixer, 0.02f);
    ASSERT_TRUE(click);
    std::set<int> ids;
    // Each voice has ended before the next begins; if ended voices kept their sources, the count
    // after the loop would be near 20 instead of at most 2.
    for (int i = 0; i < 20; ++i) {
        const int v = mixer.Play(*click, false, 1.0f);
        ids.insert(v);
        ASSERT_TRUE(WaitFor([&] { return !mixer.IsPlaying(v); }));
    }
    EXPECT_EQ(ids.size(), 20u);  // voice ids are never reused
    EXPECT_LE(LiveDeviceSources(mixer.device()), 2);
}

TEST(MixerBackend, SoundDataLivesAsLongAsAClipOrAVoiceHoldsIt) {
    MixerBackend mixer;
    AudioClipPtr clip = Tone(mixer, 2.0f);
    ASSERT_TRUE(clip);
    EXPECT_EQ(LiveDeviceClips(mixer.device()), 1);
    AudioClipPtr copy = clip;
    clip.reset();
    EXPECT_EQ(LiveDeviceClips(mixer.device()), 1);

    // A one-shot of a clip nobody keeps is still heard to its end.
    const int voice = mixer.Play(*copy, false, 1.0f);
    // No AudioClipPtr is left here, so the voice alone keeps the data; stopping it takes the count
    // from 1 to 0.
    copy.reset();
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_EQ(LiveDeviceClips(mixer.device()), 1);
    mixer.Stop(voice);
    EXPECT_EQ(LiveDeviceClips(mixer.device()), 0);
}

TEST(MixerBackend, ClipsMayOutliveTheBackend) {
    AudioClipPtr kept;
    {
        MixerBackend mixer;
        kept = Tone(mixer, 0.5f);
        ASSERT_TRUE(kept);
        // Looping, so the voice is still going when the mixer is destroyed at the end of this
        // block.
        mixer.Play(*kept, true, 1.0f);
    }
    // The device is gone; the clip still knows its length and goes quietly.
    EXPECT_NEAR(kept->length, 0.5f, 0.01f);
    MixerBackend next;
    const int voice = next.Play(*kept, false, 1.0f);
    EXPECT_TRUE(next.IsPlaying(voice));  // silently, for its length
    EXPECT_TRUE(WaitFor([&] { return !next.IsPlaying(voice); }));
    kept.reset();
    EXPECT_EQ(LiveDeviceClips(next.device()), 0);
}

TEST(MixerBackend, ClipsWithoutSoundPlaySilentlyForTheirLength) {
    MixerBackend mixer;
    AudioClip timed;
    // Only the length is set; the voice is timed by it.
    timed.length = 0.15f;
    const int once = mixer.Play(timed, false, 1.0f);
    const int looping = mixer.Play(timed, true, 1.0f);
    EXPECT_TRUE(mixer.IsPlaying(once));
    EXPECT_TRUE(WaitFor([&] { return !mixer.IsPlaying(once); }));
    EXPECT_TRUE(mixer.IsPlaying(looping));
    mixer.Stop(looping);
    EXPECT_FALSE(mixer.IsPlaying(looping));

    // With no length there is nothing to time, and Play answers 0, an id no voice has.
    AudioClip unknownLength;
    EXPECT_EQ(mixer.Play(unknownLength, false, 1.0f), 0);
}

}  // namespace
}  // namespace audio_test
