#include "platform/audio/clip_asset_loader.h"

#include <filesystem>
#include <functional>
#include <string>

#include "core/log.h"
#include "platform/asset_packs.h"
#include "platform/audio/late_clips.h"
#include "platform/audio/mixer_backend.h"
#include "platform/audio/silent_clip.h"
#include "platform/files.h"
#include "platform/scene/registry.h"

namespace platform {

namespace {

void Register(std::function<AudioClipPtr(const std::string&)> load,
              std::shared_ptr<LateClips> late) {
    ComponentRegistry& reg = ComponentRegistry::Instance();
    reg.RegisterAssetType<AudioClip>(
        [load = std::move(load), late = std::move(late)](const std::string& path, FieldContext&,
                                                         std::string& error) -> AudioClipPtr {
            const std::filesystem::path file = DataPath() / path;
            // A sound still downloading (the browser fetches the sounds after the menu is up) is
            // silent until it arrives, or without a list of late clips until the scene is built
            // again.
            if (AssetsStillComing() && !std::filesystem::exists(file)) {
                Log::Info("Sound " + path + " is still downloading: silent for now");
                if (late)
                    return late->Add(path, file);
                auto silent = std::make_shared<AudioClip>();
                silent->name = path;
                return silent;
            }
            AudioClipPtr clip = load(file.string());
            if (!clip) {
                error = "sound '" + path + "' could not be loaded";
                return nullptr;
            }
            // Scene files and the log know a clip by its asset path, not the full one.
            clip->name = path;
            return clip;
        });

    RegisterComponent<AudioSource>();
}

}  // namespace

void AudioSource::Bind(ComponentType& t) {
    // These strings are the keys scene files use, so renaming one breaks existing scenes.
    AddField(t, "clip", &AudioSource::clip);
    AddField(t, "loop", &AudioSource::loop);
    AddField(t, "playOnAwake", &AudioSource::playOnAwake);
    AddField(t, "volume", &AudioSource::volume);
}

void RegisterAudioClipLoader(const MixerBackend& mixer, std::shared_ptr<LateClips> late) {
    Register(mixer.ClipLoader(), std::move(late));
}

void RegisterAudioClipLoader() {
    Register([](const std::string& path) { return LoadSilentClip(path); }, nullptr);
}

}  // namespace platform
