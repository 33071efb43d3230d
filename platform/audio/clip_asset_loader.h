#pragma once
// Audio in scene files: AudioClip fields name a sound by its path under the assets folder
// ("sounds/grab.wav"), and AudioSource components can be authored with their settings
// ("clip", "loop", "playOnAwake", "volume").

#include <memory>

namespace platform {

class LateClips;
class MixerBackend;

// Clips load through the mixer while it lives (decoded, ready to play) and, before one is
// made or after it has gone, as silent clips that know their length. Call again with each
// new mixer; the last call wins. A sound whose file is still downloading is kept in late (when
// given) to be filled in once it arrives.
void RegisterAudioClipLoader(const MixerBackend& mixer, std::shared_ptr<LateClips> late = nullptr);
// Silent clips only (no sound output: tools, headless tests).
void RegisterAudioClipLoader();

}  // namespace platform
