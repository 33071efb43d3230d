/*
 * Plays the main menu's music and sounds and keeps them in step with the stored settings. On the
 * first frame it creates the players the scene did not supply, starts the music and then applies
 * the settings, which may silence it again. The toggles call the two Set methods, which go through
 * audio_switch to the same preference keys. Every play method first checks that its player is on.
 */
#include "shell/main_menu.h"

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "play/audio_switch.h"
#include "shell/shown_size_pictures.h"

namespace game {

using audio_switch::IsOn;

void MainMenu::OnFirstFrame() {
    // Before the menu is first drawn, so the level pictures go to the GPU at their boxes' size.
    FitPicturesToShownSize(engine());
    // A player is made only where the scene left it out and there is a clip to play, so a menu
    // without clips gets no audio source.
    if (!soundPlayer && (soundClick || soundDialog))
        soundPlayer = gameObject().AddComponent<platform::AudioSource>();
    if (!musicPlayer && musicMain) {
        musicPlayer = gameObject().AddComponent<platform::AudioSource>();
        musicPlayer->loop = true;
        PlayMusic(musicMain);
    }
    // With music stored as off this silences the music just started, in the same frame.
    LoadAudioActivity();
}

void MainMenu::LoadAudioActivity() {
    platform::PreferenceStore& prefs = engine().prefs();
    audio_switch::ApplyStored(prefs, audio_switch::kMusicKey, musicPlayer, musicToggleUI);
    audio_switch::ApplyStored(prefs, audio_switch::kSoundKey, soundPlayer, soundToggleUI);
}

void MainMenu::SetMusicActive(bool _enabled) {
    // When Switch reports false nothing more is done, so the music is not restarted from its
    // beginning.
    if (!audio_switch::Switch(engine().prefs(), audio_switch::kMusicKey, musicPlayer, musicToggleUI,
                              _enabled))
        return;
    // The menu's own clip again from its beginning; a player that is off plays nothing.
    if (platform::AudioSource* p = musicPlayer.get(); p && IsOn(musicPlayer) && p->clip)
        p->Play();
}

void MainMenu::SetSoundActive(bool _enabled) {
    audio_switch::Switch(engine().prefs(), audio_switch::kSoundKey, soundPlayer, soundToggleUI,
                         _enabled);
}

void MainMenu::PlayMusic(const platform::AudioClipPtr& _music) {
    if (!IsOn(musicPlayer) || !_music)
        return;
    musicPlayer->clip = _music;
    musicPlayer->Play();
}

void MainMenu::PlaySound(const platform::AudioClipPtr& _sound) {
    if (!IsOn(soundPlayer) || !_sound)
        return;
    // One-shot playback lets a click and a dialog sound overlap, whereas PlayMusic replaces the
    // player's clip.
    soundPlayer->PlayOneShot(_sound);
}

void MainMenu::LoadLevel(int _levelId) {
    // Set before the load, so the next scene does not start with a time scale left over from a
    // pause.
    engine().time().timeScale = 1.0f;
    engine().scenes().LoadScene(_levelId);
}

// The strings are the names scene files and buttons use, so a member may be renamed in C++ only if
// its string stays. PlayMusic and PlaySound are not bound; buttons reach the clips through
// PlayClick and PlayDialog.
void MainMenu::Bind(platform::ComponentType& t) {
    using M = MainMenu;
    platform::AddField(t, "musicPlayer", &M::musicPlayer);
    platform::AddField(t, "soundPlayer", &M::soundPlayer);
    platform::AddField(t, "musicMain", &M::musicMain);
    platform::AddField(t, "soundClick", &M::soundClick);
    platform::AddField(t, "soundDialog", &M::soundDialog);
    platform::AddField(t, "musicToggleUI", &M::musicToggleUI);
    platform::AddField(t, "soundToggleUI", &M::soundToggleUI);
    platform::AddOperation(t, "LoadAudioActivity", &M::LoadAudioActivity);
    platform::AddOperation(t, "SetMusicActive", &M::SetMusicActive);
    platform::AddOperation(t, "SetSoundActive", &M::SetSoundActive);
    platform::AddOperation(t, "PlayClick", &M::PlayClick);
    platform::AddOperation(t, "PlayDialog", &M::PlayDialog);
    platform::AddOperation(t, "LoadLevel", &M::LoadLevel);
}

}  // namespace game
