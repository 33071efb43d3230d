/*
 * Plays AudioClips as numbered voices on an AudioDevice, or times them silently when the device
 * has no sound for them. Loading wraps a device clip in an AudioClip whose handle is a ClipRef;
 * Play maps that handle back to the device clip, borrows a source from idleSources_ or creates
 * one, and stores both in a Voice. Ended voices stay in voices_ until they are stopped or the next
 * Play recycles them, so queries check Ended as well as presence.
 */
#include "platform/audio/mixer_backend.h"

#include <climits>

#include "platform/audio/silent_clip.h"

namespace platform {

// The device and the clips loaded on it. Each clip's handle is a ClipRef: when the last
// AudioClip holding it goes, it frees the sound, unless the device has gone first.
class MixerBackend::Core : public std::enable_shared_from_this<Core> {
  public:
    struct ClipRef {
        std::weak_ptr<Core> core;
        AudioClipHandle id;
        ClipRef(std::weak_ptr<Core> c, AudioClipHandle h) : core(std::move(c)), id(h) {}
        ~ClipRef() {
            if (std::shared_ptr<Core> c = core.lock()) {
                // clips_ is keyed by this object's address, so the entry must go before another
                // ClipRef can reuse that address.
                c->clips_.erase(this);
                c->device.ReleaseClip(id);
            }
        }
        ClipRef(const ClipRef&) = delete;
        ClipRef& operator=(const ClipRef&) = delete;
    };

    explicit Core(const AudioSettings& settings) : device(settings) {}

    AudioClipPtr Load(const std::string& path) {
        // Without a mixer the device cannot decode; the header still gives the length.
        if (!device.open())
            return LoadSilentClip(path);
        return Wrap(device.LoadClip(path));
    }

    AudioClipPtr LoadFromMemory(const void* data, size_t size, const std::string& name) {
        if (!device.open())
            return SilentClipFromMemory(data, size, name);
        return Wrap(device.LoadClipFromMemory(data, size, name));
    }

    // The device clip behind an AudioClip's handle; empty for a handle made elsewhere.
    AudioClipHandle Find(const void* handle) const {
        auto it = clips_.find(handle);
        return it == clips_.end() ? AudioClipHandle{} : it->second;
    }

    AudioDevice device;

  private:
    AudioClipPtr Wrap(AudioClipHandle id) {
        if (!id)
            return nullptr;
        // The weak reference keeps a clip from holding the device open after the backend has gone.
        // weak_from_this needs Core to be owned by a shared_ptr, as the MixerBackend constructor
        // arranges.
        auto ref = std::make_shared<ClipRef>(weak_from_this(), id);
        clips_[ref.get()] = id;
        auto clip = std::make_shared<AudioClip>();
        clip->name = device.ClipName(id);
        clip->length = device.ClipLength(id);
        clip->handle = std::move(ref);
        return clip;
    }

    std::unordered_map<const void*, AudioClipHandle> clips_;
};

MixerBackend::MixerBackend(const AudioSettings& settings)
    : core_(std::make_shared<Core>(settings)) {}

MixerBackend::~MixerBackend() {
    // Voices first: their clips may free sound data on the device, which must still exist.
    for (auto& [id, voice] : voices_)
        Release(voice);
    voices_.clear();
}

const AudioDevice& MixerBackend::device() const {
    return core_->device;
}

AudioClipPtr MixerBackend::LoadClip(const std::string& path) {
    return core_->Load(path);
}

AudioClipPtr MixerBackend::LoadClipFromMemory(const void* data, size_t size,
                                              const std::string& name) {
    return core_->LoadFromMemory(data, size, name);
}

std::function<AudioClipPtr(const std::string&)> MixerBackend::ClipLoader() const {
    std::weak_ptr<Core> weak = core_;
    return [weak](const std::string& path) -> AudioClipPtr {
        if (std::shared_ptr<Core> core = weak.lock())
            return core->Load(path);
        return LoadSilentClip(path);
    };
}

int MixerBackend::Play(const AudioClip& clip, bool loop, float volume) {
    // Frees the sources of finished voices first, so they can be reused below.
    RecycleEnded();
    Voice v;
    v.loop = loop;
    // The voice shares the handle, so the sound survives if the caller drops the clip while it
    // plays.
    v.sound = clip.handle;
    AudioDevice& device = core_->device;
    AudioClipHandle sound = core_->Find(clip.handle.get());
    if (sound && device.IsValid(sound)) {
        AudioSourceHandle source;
        if (idleSources_.empty()) {
            source = device.CreateSource();
        } else {
            source = idleSources_.back();
            idleSources_.pop_back();
        }
        // Clip and loop must be set before Play, which reads them when it starts the channel; a
        // reused source still has its last voice's loop and volume.
        device.SetClip(source, sound);
        device.SetLoop(source, loop);
        device.SetVolume(source, volume);
        device.Play(source);
        v.source = source;
    } else {
        // Nothing to hear: the voice lasts as long as the clip would.
        if (!loop && clip.length <= 0.0f)
            return 0;
        // A 2.5 s clip ends 2.5 s from now; for a looping voice this time is ignored.
        v.silentEnd = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<float>(clip.length));
    }
    int id = nextVoice_;
    // Wraps to 1, not 0, because 0 is what Play returns when there is no voice.
    nextVoice_ = nextVoice_ == INT_MAX ? 1 : nextVoice_ + 1;
    voices_.emplace(id, std::move(v));
    return id;
}

void MixerBackend::Stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end())
        return;
    Release(it->second);
    voices_.erase(it);
}

bool MixerBackend::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && !Ended(it->second);
}

void MixerBackend::SetVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    // Silent voices have no source, so there is no volume to change.
    if (it != voices_.end() && it->second.source)
        core_->device.SetVolume(it->second.source, volume);
}

int MixerBackend::playingVoices() const {
    int n = 0;
    for (const auto& [id, voice] : voices_)
        n += Ended(voice) ? 0 : 1;
    return n;
}

bool MixerBackend::Ended(const Voice& v) const {
    if (v.source)
        return !core_->device.IsPlaying(v.source);
    return !v.loop && Clock::now() >= v.silentEnd;
}

void MixerBackend::Release(Voice& v) {
    if (v.source) {
        core_->device.Stop(v.source);
        core_->device.SetClip(v.source, {});
        idleSources_.push_back(v.source);
        // Cleared so that a second Release cannot put the same source into idleSources_ twice,
        // which would let two voices share it.
        v.source = {};
    }
    // Last: dropping the sound may free it on the device.
    v.sound.reset();
}

void MixerBackend::RecycleEnded() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (Ended(it->second)) {
            Release(it->second);
            // erase returns the next element, so the loop steps forward itself only when nothing
            // was removed.
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform
