// Music and sound players of the play loop and their two stored on/off settings.

#include <string>

#include "core/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "play/audio_switch.h"
#include "play/game_controller.h"

namespace game {

using audio_switch::ApplyStored;
using audio_switch::IsOn;
using audio_switch::kMusicKey;
using audio_switch::kSoundKey;
using audio_switch::Switch;

void GameController::LoadAudioActivity() {
    platform::PreferenceStore& prefs = engine().prefs();
    ApplyStored(prefs, kMusicKey, musicPlayer, musicToggleUI);
    ApplyStored(prefs, kSoundKey, soundPlayer, soundToggleUI);
}

void GameController::SetMusicActive(bool _enabled) {
    // Switching on always starts the main music afresh, even after the win or lose music.
    if (Switch(engine().prefs(), kMusicKey, musicPlayer, musicToggleUI, _enabled))
        PlayMusic(musicMain, true);
}

void GameController::SetSoundActive(bool _enabled) {
    Switch(engine().prefs(), kSoundKey, soundPlayer, soundToggleUI, _enabled);
}

void GameController::PlayMusic(const platform::AudioClipPtr& _music, bool _loop) {
    if (!IsOn(musicPlayer) || !_music)
        return;
    musicPlayer->loop = _loop;
    PlayMusic(_music);
}

void GameController::PlayMusic(const platform::AudioClipPtr& _music) {
    if (!IsOn(musicPlayer) || !_music)
        return;
    musicPlayer->clip = _music;
    musicPlayer->Play();
}

void GameController::PlaySound(const platform::AudioClipPtr& _sound) {
    if (!IsOn(soundPlayer) || !_sound)
        return;
    soundPlayer->PlayOneShot(_sound);
}

}  // namespace game
