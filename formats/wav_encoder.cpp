/*
 * Builds a whole WAV file in memory, 44 bytes of header followed by the samples, with every number
 * stored low byte first.
 */
#include "formats/wav_encoder.h"

namespace platform {

std::vector<uint8_t> EncodeWavMono16(std::span<const int16_t> samples, int rate) {
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    const auto r = static_cast<uint32_t>(rate);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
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
    // Counts what follows this field, which is the file less its first 8 bytes: 1000 samples give
    // 36 + 2000 = 2036.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    // Size of the format fields up to the data tag: 2 + 2 + 4 + 4 + 2 + 2.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(r);
    u32(r * 2);  // bytes a second
    u16(2);      // bytes a frame
    u16(16);     // bits a sample
    tag("data");
    u32(dataBytes);
    for (int16_t s : samples)
        u16(static_cast<uint16_t>(s));
    return out;
}

}  // namespace platform
