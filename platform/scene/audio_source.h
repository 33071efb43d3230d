#pragma once
// Audio clips and the component that plays them. The sound itself goes through an
// AudioBackend the application installs on the engine (the mixer); without one the sources
// keep their state but stay silent, so the game runs on machines with no sound device.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace platform {

struct ComponentType;

// A decoded or loadable sound; the backend keeps what it needs in `handle`.
struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds; 0 when unknown
    std::shared_ptr<void> handle;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Starts the clip; returns a voice id (> 0), or 0 when it could not play.
    virtual int Play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;
};

class AudioSource : public ComponentBase<AudioSource> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "AudioSource";
    static void Bind(ComponentType& t);

    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1.0f;

    // Plays clip from the start, cutting off what this source was playing.
    void Play();
    void Stop();
    // Plays a clip over whatever is playing, without touching `clip`.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;
    // What was last started through Play (for tests and the debug overlay).
    const AudioClip* lastPlayed() const { return lastPlayed_.get(); }
    int playCount() const { return playCount_; }
    int oneShotCount() const { return oneShotCount_; }

  protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override { StopEverything(); }

  private:
    void StopEverything();
    AudioBackend* backend() const;

    int voice_ = 0;
    std::vector<int> oneShots_;
    AudioClipPtr lastPlayed_;
    float startedAt_ = -1.0f;  // unscaled time of the last Play, for the silent case
    int playCount_ = 0;
    int oneShotCount_ = 0;
};

}  // namespace platform
