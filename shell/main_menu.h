#pragma once
// The main menu's music and sound: it starts the menu music, applies the stored music and
// sound settings to its players and toggles (the same keys the play loop uses, so a choice
// holds in both), and loads a scene by build index for buttons that start play directly.
// The level buttons belong to ControlJuego.

#include "platform/scene/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/selectable.h"

namespace platform {
struct ComponentType;
}

namespace game {

class MainMenu : public platform::ComponentBase<MainMenu> {
  public:
    static constexpr const char* kTypeName = "MainMenu";
    static void Bind(platform::ComponentType& t);

    platform::Ref<platform::AudioSource> musicPlayer;
    platform::Ref<platform::AudioSource> soundPlayer;
    platform::AudioClipPtr musicMain;
    platform::AudioClipPtr soundClick;
    platform::AudioClipPtr soundDialog;
    platform::Ref<platform::Toggle> musicToggleUI;
    platform::Ref<platform::Toggle> soundToggleUI;

    void LoadAudioActivity();
    void SetMusicActive(bool _enabled);
    void SetSoundActive(bool _enabled);
    void PlayMusic(const platform::AudioClipPtr& _music);
    void PlaySound(const platform::AudioClipPtr& _sound);
    // For buttons: the two clips of the menu through PlaySound.
    void PlayClick() { PlaySound(soundClick); }
    void PlayDialog() { PlaySound(soundDialog); }
    // Opens the scene with that build index at once, with time running.
    void LoadLevel(int _levelId);

  protected:
    void OnFirstFrame() override;
};

}  // namespace game
