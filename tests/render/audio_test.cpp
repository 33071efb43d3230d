/*
 * Checks the audio device through its public calls: loading clips, playing them from sources, and
 * running where no sound driver starts. The tests build their tones in memory as WAV bytes, load
 * them into clip handles, and hand those to sources, which play one main clip and one-shots on
 * top. A log capture stands beside the device in each test, so how a failure is reported is
 * checked along with what the call returns.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "formats/wav_encoder.h"
#include "platform/audio/audio_device.h"

namespace render_test {
namespace {

using platform::AudioClipHandle;
using platform::AudioDevice;
using platform::LogCapture;
using platform::LogLevel;

// A mono 16-bit WAV file of a 440 Hz tone.
std::vector<uint8_t> ToneWav(float seconds, int rate = 22050) {
    // The fraction is cut off: 0.05 s at 22050 Hz is 1102.5, so 1102 samples.
    const auto count = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    std::vector<int16_t> pcm(count);
    for (uint32_t i = 0; i < count; ++i)
        pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
    return platform::EncodeWavMono16(pcm, rate);
}

// Polls every 10 ms for at least two seconds, then asks once more, so false means the source was
// still sounding at the end. A looping main clip must be stopped first, or the wait runs out.
bool WaitUntilSilent(AudioDevice& device, platform::AudioSourceHandle source) {
    for (int i = 0; i < 200 && device.IsAnyPlaying(source); ++i)
        SDL_Delay(10);
    return !device.IsAnyPlaying(source);
}

TEST(Audio, ClipsLoadFromMemoryAndFilesAndBadOnesAreReported) {
    LogCapture log;
    AudioDevice device;
    ASSERT_TRUE(device.open());
    auto wav = ToneWav(0.2f);
    AudioClipHandle tone = device.LoadClipFromMemory(wav.data(), wav.size(), "tone.wav");
    ASSERT_TRUE(tone);
    EXPECT_NEAR(device.ClipLength(tone), 0.2f, 0.01f);
    EXPECT_EQ(device.ClipName(tone), "tone.wav");

    AudioClipHandle ogg = device.LoadClip(JIGSAW_SOURCE_DIR "/tests/render/data/tone.ogg");
    ASSERT_TRUE(ogg);
    EXPECT_NEAR(device.ClipLength(ogg), 0.25f, 0.02f);
    // Checked before the bad loads, so the three errors counted below can only be theirs, one for
    // each.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    const char junk[] = "not a sound at all";
    EXPECT_FALSE(device.LoadClipFromMemory(junk, sizeof junk, "junk"));
    EXPECT_FALSE(device.LoadClip("/nonexistent/music.ogg"));
    EXPECT_FALSE(device.LoadClipFromMemory(nullptr, 0, "nothing"));
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    EXPECT_TRUE(log.ContainsText("/nonexistent/music.ogg"));

    device.ReleaseClip(tone);
    EXPECT_FALSE(device.IsValid(tone));
    EXPECT_EQ(device.ClipLength(tone), 0.0f);
}

TEST(Audio, SourcesPlayRestartStopAndSwitchOff) {
    LogCapture log;
    AudioDevice device;
    ASSERT_TRUE(device.open());
    auto longWav = ToneWav(2.0f);
    auto shortWav = ToneWav(0.05f);
    AudioClipHandle music = device.LoadClipFromMemory(longWav.data(), longWav.size(), "music");
    AudioClipHandle click = device.LoadClipFromMemory(shortWav.data(), shortWav.size(), "click");
    auto source = device.CreateSource();
    EXPECT_TRUE(device.enabled(source));
    EXPECT_FALSE(device.IsPlaying(source));

    // Playing a source without a clip does nothing, and the counts at the end of the test show
    // that it logs no warning or error either.
    device.Play(source);  // no clip yet
    EXPECT_FALSE(device.IsPlaying(source));
    device.SetClip(source, music);
    device.SetLoop(source, true);
    device.SetVolume(source, 0.5f);
    EXPECT_EQ(device.clip(source), music);
    EXPECT_TRUE(device.loop(source));
    EXPECT_FLOAT_EQ(device.volume(source), 0.5f);
    device.Play(source);
    EXPECT_TRUE(device.IsPlaying(source));
    device.Play(source);  // from the start again, still one sound
    EXPECT_TRUE(device.IsPlaying(source));

    device.PlayOneShot(source, click);
    device.PlayOneShot(source, click);
    // The looping music keeps this true whatever the one-shots do; IsPlaying follows the main clip
    // alone, IsAnyPlaying the one-shots too.
    EXPECT_TRUE(device.IsPlaying(source));
    EXPECT_TRUE(device.IsAnyPlaying(source));

    // Switching off silences the main clip and the one-shots together. Plays asked for while off
    // are dropped, not kept for later.
    device.SetEnabled(source, false);
    EXPECT_FALSE(device.IsAnyPlaying(source));
    device.Play(source);
    device.PlayOneShot(source, click);
    EXPECT_FALSE(device.IsAnyPlaying(source));
    device.SetEnabled(source, true);
    EXPECT_FALSE(device.IsAnyPlaying(source));  // switching on plays nothing by itself

    device.Play(source);
    device.Stop(source);
    EXPECT_FALSE(device.IsPlaying(source));

    // A one-shot alone ends by itself; the main clip state is untouched by it.
    device.PlayOneShot(source, click);
    EXPECT_FALSE(device.IsPlaying(source));
    EXPECT_TRUE(WaitUntilSilent(device, source));

    // Many one-shots at once: the mixer makes room for all of them.
    for (int i = 0; i < 40; ++i)
        device.PlayOneShot(source, click);
    EXPECT_TRUE(device.IsAnyPlaying(source));

    auto other = device.CreateSource();
    device.SetClip(other, music);
    device.Play(other);
    // Destroying a source with one-shots just started must leave the other source's music running.
    device.DestroySource(source);
    EXPECT_FALSE(device.IsValid(source));
    EXPECT_TRUE(device.IsPlaying(other));
    device.Play(source);  // a destroyed handle does nothing
    EXPECT_FALSE(device.IsPlaying(source));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(Audio, WithoutADeviceTheGameRunsSilently) {
    // An audio driver that does not exist fails like a machine without a sound card.
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer getenv returned.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        // The inner scope ends the device before the driver variable is put back.
        LogCapture log;
        AudioDevice device;
        EXPECT_TRUE(device.silent());
        EXPECT_EQ(log.Count(LogLevel::Info), 1);
        EXPECT_TRUE(log.ContainsText("No sound device"));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        auto wav = ToneWav(0.05f);
        auto clip = device.LoadClipFromMemory(wav.data(), wav.size(), "click");
        auto source = device.CreateSource();
        device.SetClip(source, clip);
        device.Play(source);
        device.SetEnabled(source, false);
        EXPECT_FALSE(device.IsPlaying(source));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
    }
    // Decided by the pointer, since saved is empty both for an unset variable and for one set to
    // nothing.
    if (old) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
}  // namespace render_test
