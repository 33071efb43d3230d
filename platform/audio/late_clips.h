#pragma once
// Sounds whose file had not arrived when their scene was built (the browser fetches the sounds
// once the menu is up, platform/asset_packs.h). Each is a silent clip meanwhile; once its file
// is in place the same clip object gets its sound, so whatever holds the clip plays it from
// then on, and a looping source that was playing it (silently) starts again, now heard.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/audio_source.h"

namespace platform {

class Engine;

class LateClips {
  public:
    using Load = std::function<AudioClipPtr(const std::string& file)>;
    explicit LateClips(Load load) : load_(std::move(load)) {}

    // A silent clip named assetPath, to be filled in from file once it is there.
    AudioClipPtr Add(const std::string& assetPath, std::filesystem::path file);
    // Fills in every kept clip whose file is now in place and forgets it; a file that cannot
    // be read is logged and forgotten, its clip staying silent. Returns the clips filled in.
    std::vector<AudioClipPtr> Deliver();
    bool empty() const { return late_.empty(); }

  private:
    struct Late {
        std::weak_ptr<AudioClip> clip;
        std::filesystem::path file;
    };
    Load load_;
    std::vector<Late> late_;
};

// Starts again every looping source of the engine that is playing one of the clips.
void ReplayArrived(Engine& engine, const std::vector<AudioClipPtr>& clips);

}  // namespace platform
