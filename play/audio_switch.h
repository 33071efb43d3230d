#pragma once
// The two stored on/off settings of the music and sound players, shared by the play loop and
// the main menu through the same preference keys. A player that is switched off is the
// setting itself.

#include "core/log.h"
#include "platform/prefs.h"
#include "platform/scene/audio_source.h"
#include "platform/scene/ref.h"
#include "platform/ui/selectable.h"

namespace game::audio_switch {

inline constexpr const char* kMusicKey = "MusicPlayer";
inline constexpr const char* kSoundKey = "SoundPlayer";

inline bool IsOn(const platform::Ref<platform::AudioSource>& player) {
    const platform::AudioSource* p = player.get();
    return p && p->isActiveAndEnabled();
}

// Applies a stored setting to a player and its toggle; an absent key changes nothing.
inline void ApplyStored(platform::PreferenceStore& prefs, const char* key,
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
inline bool Switch(platform::PreferenceStore& prefs, const char* key,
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

}  // namespace game::audio_switch
