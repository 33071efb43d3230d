/*
 * Plays one main voice and any number of overlapping one-shot voices through the engine's audio
 * backend, and keeps enough state of its own to answer isPlaying() without one. A voice_ of 0
 * means no main voice and a negative startedAt_ means not started. Play() replaces the main voice
 * but leaves the one-shots sounding; switching off or destroying the source ends both kinds.
 */
#include "platform/scene/audio_source.h"

#include <algorithm>

#include "core/log.h"
#include "platform/scene/engine.h"

namespace platform {

AudioBackend* AudioSource::backend() const {
    return engine().audio();
}

void AudioSource::OnActivate() {
    if (playOnAwake && clip)
        Play();
}

// A source switched off goes silent at once and stays silent until played again.
void AudioSource::OnDeactivate() {
    StopEverything();
}

// The state is reset even with no backend, so that a silent source also reports that it has
// stopped.
void AudioSource::StopEverything() {
    if (AudioBackend* b = backend()) {
        if (voice_)
            b->Stop(voice_);
        for (int v : oneShots_)
            b->Stop(v);
    }
    voice_ = 0;
    oneShots_.clear();
    startedAt_ = -1.0f;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    AudioBackend* b = backend();
    if (b && voice_)
        b->Stop(voice_);
    // Cleared before the clip check: playing with no clip still ends the old sound, and the null
    // lastPlayed_ then makes the silent isPlaying() answer false.
    voice_ = 0;
    lastPlayed_ = clip;
    if (!clip)
        return;
    ++playCount_;
    // Unscaled time, so that a game time scale of 0 does not stretch a silent clip.
    startedAt_ = engine().time().unscaledTime;
    if (b)
        voice_ = b->Play(*clip, loop, volume);
}

void AudioSource::Stop() {
    AudioBackend* b = backend();
    if (b && voice_)
        b->Stop(voice_);
    voice_ = 0;
    startedAt_ = -1.0f;
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot)
        return;
    if (!isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    ++oneShotCount_;
    AudioBackend* b = backend();
    if (!b)
        return;
    // Finished voices are dropped here, before a new one is added, so the list does not grow with
    // every shot.
    oneShots_.erase(
        std::remove_if(oneShots_.begin(), oneShots_.end(), [&](int v) { return !b->IsPlaying(v); }),
        oneShots_.end());
    // A result of 0 means the clip did not start, so it is not kept. The volume is fixed at the
    // start: 0.5 with a scale of 0.5 plays at 0.25.
    if (int v = b->Play(*oneShot, false, volume * volumeScale))
        oneShots_.push_back(v);
}

bool AudioSource::isPlaying() const {
    if (AudioBackend* b = backend())
        return voice_ && b->IsPlaying(voice_);
    // Silent: a looping clip plays until stopped, another one for its length.
    if (startedAt_ < 0.0f || !lastPlayed_)
        return false;
    if (loop)
        return true;
    // A 2 second clip started at 10 counts as playing until 12; one of unknown length, 0, is over
    // at once.
    return engine().time().unscaledTime - startedAt_ < lastPlayed_->length;
}

}  // namespace platform
