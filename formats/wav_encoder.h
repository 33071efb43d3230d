#pragma once
// Writes sound as a WAV file: 16-bit PCM, one channel. Our sound maker and the audio tests use
// it; the game itself only reads sound files.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

std::vector<uint8_t> EncodeWavMono16(std::span<const int16_t> samples, int rate);

}  // namespace platform
