#pragma once
// The engine's sound output on the SDL_mixer device: every Play is a voice of its own (a
// device source, reused once its sound has ended), and clips are loaded through it. Install
// one on the engine with Engine::set_audio; like the device, keep one alive at a time.
//
// Clips share the device's sound data; it is freed when the last AudioClip holding it goes,
// and a clip that outlives the backend (an asset cache torn down after it) is simply empty.
// A voice keeps its clip's sound alive until it ends, so a one-shot of a clip dropped at
// once is still heard in full. Clips without sound data (loaded when no mixer could be
// opened, or made by hand) play silently for their length.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/scene/audio_source.h"

namespace platform {

class MixerBackend : public AudioBackend {
  public:
    explicit MixerBackend(const AudioSettings& settings = {});
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    int Play(const AudioClip& clip, bool loop, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;

    // A WAV or OGG file; null (with an error in the log) when it cannot be read or decoded.
    // The clip's name is the path and its length is set.
    AudioClipPtr LoadClip(const std::string& path);
    AudioClipPtr LoadClipFromMemory(const void* data, size_t size, const std::string& name);

    const AudioDevice& device() const;
    // Voices whose sound has not ended yet (for tests and the debug overlay).
    int playingVoices() const;

    // Loads files through this backend while it lives and as silent clips (with their
    // length) once it is gone; for loaders that may outlive it.
    std::function<AudioClipPtr(const std::string& path)> ClipLoader() const;

  private:
    class Core;
    using Clock = std::chrono::steady_clock;
    struct Voice {
        AudioSourceHandle source;     // empty for a silent voice
        std::shared_ptr<void> sound;  // keeps the clip's sound data while it plays
        bool loop = false;
        Clock::time_point silentEnd;
    };

    bool Ended(const Voice& v) const;
    void Release(Voice& v);
    void RecycleEnded();

    // Sole owner; clips and loaders see it through weak pointers.
    std::shared_ptr<Core> core_;
    std::unordered_map<int, Voice> voices_;
    std::vector<AudioSourceHandle> idleSources_;
    int nextVoice_ = 1;
};

}  // namespace platform
