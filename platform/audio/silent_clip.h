#pragma once
// Clips that are never heard but know their length, for when no mixer runs: a source that
// plays one still reports it as playing for that long. The length comes from a WAV file's
// header; an OGG file is accepted with an unknown length (0).

#include <cstddef>
#include <optional>
#include <string>

#include "platform/scene/audio_source.h"

namespace platform {

// Seconds of sound in a RIFF/WAVE file, from its format and data chunks; nullopt when the
// bytes are not a WAV file with both chunks.
std::optional<float> WavLength(const void* data, size_t size);

// A clip without a sound handle; null (and an error in the log) when the file cannot be
// read or is neither WAV nor OGG.
AudioClipPtr LoadSilentClip(const std::string& path);
AudioClipPtr SilentClipFromMemory(const void* data, size_t size, const std::string& name);

}  // namespace platform
