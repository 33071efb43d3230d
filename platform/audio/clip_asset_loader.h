#pragma once
// Audio in scene files: AudioClip fields name a sound by its path under the assets folder
// ("sounds/grab.wav"), and AudioSource components can be authored with their settings
// ("clip", "loop", "playOnAwake", "volume").

namespace platform {

class MixerBackend;

// Clips load through the mixer while it lives (decoded, ready to play) and, before one is
// made or after it has gone, as silent clips that know their length. Call again with each
// new mixer; the last call wins.
void RegisterAudioClipLoader(const MixerBackend& mixer);
// Silent clips only (no sound output: tools, headless tests).
void RegisterAudioClipLoader();

}  // namespace platform
