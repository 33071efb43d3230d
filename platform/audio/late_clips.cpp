/*
 * Hands out silent clips for sounds whose files are missing and fills them in later. Add keeps a
 * weak reference and the file's path, and each Deliver call checks those paths again. Its result
 * is what ReplayArrived needs to restart looping sources.
 */
#include "platform/audio/late_clips.h"

#include <algorithm>
#include <system_error>

#include "core/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace platform {

AudioClipPtr LateClips::Add(const std::string& assetPath, std::filesystem::path file) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = assetPath;
    late_.push_back({clip, std::move(file)});
    return clip;
}

std::vector<AudioClipPtr> LateClips::Deliver() {
    std::vector<AudioClipPtr> arrived;
    // Returning true drops the entry: its clip was filled in, could not be read, or is no longer
    // held by anyone. False keeps it for the next call.
    std::erase_if(late_, [&](const Late& late) {
        AudioClipPtr clip = late.clip.lock();
        if (!clip)
            return true;
        std::error_code error;
        if (!std::filesystem::is_regular_file(late.file, error))
            return false;
        AudioClipPtr loaded = load_(late.file.string());
        if (!loaded) {
            Log::Warning("Sound " + clip->name + " arrived but can't be read; it stays silent");
            return true;
        }
        // Only handle and length are copied, so the clip keeps its asset path as name.
        clip->handle = loaded->handle;
        clip->length = loaded->length;
        Log::Info("Sound " + clip->name + " has arrived");
        arrived.push_back(std::move(clip));
        return true;
    });
    return arrived;
}

void ReplayArrived(Engine& engine, const std::vector<AudioClipPtr>& clips) {
    if (clips.empty())
        return;
    for (const auto& object : engine.objects()) {
        if (object->destroyed())
            continue;
        for (AudioSource* source : object->GetComponents<AudioSource>()) {
            const bool arrived = std::find(clips.begin(), clips.end(), source->clip) != clips.end();
            // A looping source that was stopped meanwhile stays stopped.
            if (arrived && source->loop && source->isPlaying())
                source->Play();
        }
    }
}

}  // namespace platform
