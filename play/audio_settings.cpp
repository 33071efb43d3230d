// Music and sound players and the two stored on/off settings, shared with the main menu
// through the same preference keys. A player that is switched off is the setting itself.

#include <string>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"

namespace game {

namespace {

constexpr const char* kMusicKey = "MusicPlayer";
constexpr const char* kSoundKey = "SoundPlayer";

bool IsOn(const platform::Ref<platform::AudioSource>& player) {
    const platform::AudioSource* p = player.get();
    return p && p->isActiveAndEnabled();
}

// Applies a stored setting to a player and its toggle; an absent key changes nothing.
void ApplyStored(platform::PreferenceStore& prefs, const char* key,
                 const platform::Ref<platform::AudioSource>& player,
                 const platform::Ref<platform::Toggle>& toggle) {
    platform::AudioSource* p = player.get();
    if (!p || !prefs.HasKey(key))
        return;
    const int* on = prefs.FindInt(key);
    if (!on) {
        platform::Log::Warning(std::string("Saved value ") + key +
                               " is not a whole number; the setting is left as it is");
        return;
    }
    p->set_enabled(*on > 0);
    if (platform::Toggle* t = toggle.get())
        t->SetIsOnWithoutNotify(p->enabled());
}

// Switches a player, mirrors its toggle and stores the setting; false without a player.
bool Switch(platform::PreferenceStore& prefs, const char* key,
            const platform::Ref<platform::AudioSource>& player,
            const platform::Ref<platform::Toggle>& toggle, bool enabled) {
    platform::AudioSource* p = player.get();
    if (!p)
        return false;
    p->set_enabled(enabled);
    if (platform::Toggle* t = toggle.get())
        t->SetIsOnWithoutNotify(enabled);
    prefs.SetInt(key, enabled ? 1 : 0);
    return true;
}

}  // namespace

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
