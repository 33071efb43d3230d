#pragma once
// Small sounds made in the test, a folder of the test's own for files, and waiting on the
// mixer's clock (the dummy driver plays in real time, nothing is heard).

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/wav_encoder.h"
#include "platform/audio/mixer_backend.h"

namespace audio_test {

// A mono 16-bit WAV file of a quiet 440 Hz tone.
inline std::vector<uint8_t> ToneWav(float seconds, int rate = 22050) {
    const auto count = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    std::vector<int16_t> pcm(count);
    for (uint32_t i = 0; i < count; ++i)
        pcm[i] = static_cast<int16_t>(4000 * std::sin(2 * 3.14159265 * 440 * i / rate));
    return platform::EncodeWavMono16(pcm, rate);
}

inline platform::AudioClipPtr Tone(platform::MixerBackend& mixer, float seconds,
                                   const std::string& name = "tone") {
    auto wav = ToneWav(seconds);
    return mixer.LoadClipFromMemory(wav.data(), wav.size(), name);
}

// Polls until done() holds or the time is up; true when it held.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 3.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        SDL_Delay(5);
    }
    return true;
}

inline void Sleep(double seconds) {
    SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

// A folder of the test's own, removed afterwards.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("jigsaw_audio_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// Device clips alive now; the device numbers its clips from 1.
inline int LiveDeviceClips(const platform::AudioDevice& device, uint32_t upTo = 64) {
    int n = 0;
    for (uint32_t id = 1; id <= upTo; ++id)
        n += device.IsValid(platform::AudioClipHandle{id}) ? 1 : 0;
    return n;
}

inline int LiveDeviceSources(const platform::AudioDevice& device, uint32_t upTo = 64) {
    int n = 0;
    for (uint32_t id = 1; id <= upTo; ++id)
        n += device.IsValid(platform::AudioSourceHandle{id}) ? 1 : 0;
    return n;
}

}  // namespace audio_test
