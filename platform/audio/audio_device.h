#pragma once
// Sound through SDL_mixer as a service with plain handles: clips (WAV or OGG, from files or
// memory) and sources that play them. A source has one clip, a loop flag, a volume and an
// on/off switch; Play starts its clip from the beginning (cutting off the one playing),
// PlayOneShot plays a clip once over whatever the source is playing, and switching a source
// off silences it at once and keeps it silent until it is switched on and played again.
//
// Without a sound device (no card, no SDL_AUDIODRIVER) the device says so in one information
// line and runs on SDL's dummy driver instead, so sources keep their state and clips still
// end on time; nothing is heard and the game goes on.
//
// SDL_mixer's channels are process-wide: keep one AudioDevice alive at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace platform {

struct AudioClipHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AudioClipHandle&) const = default;
};

struct AudioSourceHandle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AudioSourceHandle&) const = default;
};

struct AudioSettings {
    int frequency = 44100;
    int chunkSize = 1024;     // samples per mixing step; smaller is quicker to react
    int mixingChannels = 16;  // grows when every channel is busy
};

class AudioDevice {
  public:
    explicit AudioDevice(const AudioSettings& settings = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The mixer runs (on a device or on the dummy driver).
    bool open() const { return open_; }
    // No sound device was found: nothing is heard.
    bool silent() const { return silent_; }
    // SDL's audio driver in use, empty when none could be opened.
    const std::string& driver() const { return driver_; }

    // An empty handle (and an error in the log) when the file cannot be read or decoded.
    AudioClipHandle LoadClip(const std::string& path);
    AudioClipHandle LoadClipFromMemory(const void* data, size_t size, const std::string& name);
    // Stops every sound of this clip and frees it; sources keep the now-empty handle.
    void ReleaseClip(AudioClipHandle clip);
    bool IsValid(AudioClipHandle clip) const;
    // Length in seconds; 0 for an empty or released clip.
    float ClipLength(AudioClipHandle clip) const;
    std::string ClipName(AudioClipHandle clip) const;

    AudioSourceHandle CreateSource();
    // Stops the source's sounds; later calls with the handle do nothing.
    void DestroySource(AudioSourceHandle source);
    bool IsValid(AudioSourceHandle source) const;

    void SetClip(AudioSourceHandle source, AudioClipHandle clip);
    AudioClipHandle clip(AudioSourceHandle source) const;
    // Takes effect the next time the clip is started.
    void SetLoop(AudioSourceHandle source, bool loop);
    bool loop(AudioSourceHandle source) const;
    // 0..1, applied at once to the sounds playing.
    void SetVolume(AudioSourceHandle source, float volume);
    float volume(AudioSourceHandle source) const;
    // Off stops the source's sounds at once; Play and PlayOneShot do nothing while it is off.
    void SetEnabled(AudioSourceHandle source, bool enabled);
    bool enabled(AudioSourceHandle source) const;

    // Starts the source's clip from the beginning; a clip the source is playing is cut off.
    void Play(AudioSourceHandle source);
    // Plays a clip once over the source's other sounds, at the source's volume x scale.
    void PlayOneShot(AudioSourceHandle source, AudioClipHandle clip, float volumeScale = 1.0f);
    // Stops every sound of the source (its clip and its one-shots).
    void Stop(AudioSourceHandle source);
    // The clip started by Play is still playing.
    bool IsPlaying(AudioSourceHandle source) const;
    // Any sound of the source, one-shots included, is playing.
    bool IsAnyPlaying(AudioSourceHandle source) const;

  private:
    struct Clip {
        std::string name;
        Mix_Chunk* chunk = nullptr;  // owned, freed with Mix_FreeChunk
    };
    struct Source {
        AudioClipHandle clip;
        bool loop = false;
        float volume = 1.0f;
        bool enabled = true;
        int mainChannel = -1;
    };
    // Who last started a sound on a mixer channel. A channel that is still playing belongs
    // to its recorded owner, since every start goes through this class.
    struct ChannelOwner {
        uint32_t source = 0;
        bool main = false;
        float volumeScale = 1.0f;
    };

    bool OpenMixer(const AudioSettings& settings, std::string* error);
    AudioClipHandle AddClip(Mix_Chunk* chunk, const std::string& name);
    int StartChannel(uint32_t source, Mix_Chunk* chunk, int loops, bool main, float volume,
                     float volumeScale);
    bool Owns(uint32_t source, int channel) const;
    void HaltAll(uint32_t source);
    Source* Find(AudioSourceHandle source);
    const Source* Find(AudioSourceHandle source) const;

    bool open_ = false;
    bool silent_ = false;
    bool audioSubsystem_ = false;
    std::string driver_;
    int frequency_ = 0, channels_ = 0, bytesPerSample_ = 0;
    uint32_t nextClip_ = 1, nextSource_ = 1;
    std::unordered_map<uint32_t, Clip> clips_;
    std::unordered_map<uint32_t, Source> sources_;
    std::vector<ChannelOwner> owners_;
};

}  // namespace platform
