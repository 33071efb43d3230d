/*
 * Works out how long a sound lasts without decoding it and wraps the result in a clip that has no
 * sound handle. LoadSilentClip reads the whole file and passes it to SilentClipFromMemory, which
 * tries WavLength first and then looks for an Ogg signature. If neither fits, the result is null.
 */
#include "platform/audio/silent_clip.h"

#include <cstdint>
#include <cstring>

#include "core/log.h"
#include "platform/files.h"

namespace platform {

namespace {

// Little-endian whatever the host: bytes 44 AC 00 00 give 44100.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool IsOgg(const uint8_t* bytes, size_t size) {
    return size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

}  // namespace

std::optional<float> WavLength(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 ||
        std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return std::nullopt;
    uint32_t byteRate = 0;
    std::optional<uint64_t> dataBytes;
    // Chunks are id, size, body padded to an even length; sizes may lie in a cut-off file,
    // so every step is checked against what is really there.
    size_t pos = 12;
    while (pos + 8 <= size && (!byteRate || !dataBytes)) {
        const uint8_t* chunk = bytes + pos;
        const uint64_t chunkSize = ReadU32(chunk + 4);
        const size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (chunkSize < 16 || body + 16 > size)
                return std::nullopt;
            // The average bytes per second sit 8 bytes into the format chunk.
            byteRate = ReadU32(bytes + body + 8);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A cut-off file counts only the bytes present.
            dataBytes = std::min<uint64_t>(chunkSize, size - body);
        }
        // An odd size of 5 steps over 6 bytes. The cap keeps an oversized chunk from overflowing
        // pos and ends the loop.
        pos = body + static_cast<size_t>(std::min<uint64_t>(chunkSize + (chunkSize & 1), size));
    }
    // A byte rate of zero counts as missing, which also rules out dividing by zero.
    if (!byteRate || !dataBytes)
        return std::nullopt;
    return static_cast<float>(static_cast<double>(*dataBytes) / byteRate);
}

AudioClipPtr SilentClipFromMemory(const void* data, size_t size, const std::string& name) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    if (std::optional<float> length = WavLength(data, size)) {
        clip->length = *length;
        return clip;
    }
    if (bytes && IsOgg(bytes, size))
        return clip;
    Log::Error("Audio clip " + name + " is neither a WAV nor an OGG sound");
    return nullptr;
}

AudioClipPtr LoadSilentClip(const std::string& path) {
    std::string error;
    std::optional<std::vector<uint8_t>> bytes = ReadFile(path, &error);
    if (!bytes) {
        Log::Error("Audio clip " + path + " could not be opened: " + error);
        return nullptr;
    }
    return SilentClipFromMemory(bytes->data(), bytes->size(), path);
}

}  // namespace platform
