#include "platform/audio/clip_asset_loader.h"

#include <filesystem>
#include <functional>
#include <string>

#include "core/log.h"
#include "platform/asset_packs.h"
#include "platform/audio/mixer_backend.h"
#include "platform/audio/silent_clip.h"
#include "platform/files.h"
#include "platform/scene/registry.h"

namespace platform {

namespace {

void Register(std::function<AudioClipPtr(const std::string&)> load) {
    ComponentRegistry& reg = ComponentRegistry::Instance();
    reg.RegisterAssetType<AudioClip>([load = std::move(load)](const std::string& path,
                                                              FieldContext&,
                                                              std::string& error) -> AudioClipPtr {
        const std::filesystem::path file = DataPath() / path;
        // A sound still downloading (the browser fetches the sounds after the menu is up) is
        // silent until the scene is built again.
        if (AssetsStillComing() && !std::filesystem::exists(file)) {
            auto late = std::make_shared<AudioClip>();
            late->name = path;
            Log::Info("Sound " + path + " is still downloading: silent for now");
            return late;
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
    AddField(t, "clip", &AudioSource::clip);
    AddField(t, "loop", &AudioSource::loop);
    AddField(t, "playOnAwake", &AudioSource::playOnAwake);
    AddField(t, "volume", &AudioSource::volume);
}

void RegisterAudioClipLoader(const MixerBackend& mixer) {
    Register(mixer.ClipLoader());
}

void RegisterAudioClipLoader() {
    Register([](const std::string& path) { return LoadSilentClip(path); });
}

}  // namespace platform
