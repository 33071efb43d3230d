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

#include "platform/audio/mixer_backend.h"

namespace audio_test {

// A mono 16-bit WAV file of a quiet 440 Hz tone.
inline std::vector<uint8_t> ToneWav(float seconds, int rate = 22050) {
    const auto frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    const uint32_t dataBytes = frames * 2;
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        u16(static_cast<uint16_t>(
            static_cast<int16_t>(4000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
    return out;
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
