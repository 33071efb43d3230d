/*
 * Holds the list of scenes and swaps the active one. Load requests are checked against the list
 * and queued; ProcessPendingLoads takes them from the front, at most one per call, and holds each
 * back until its assets are in place. Activate then prepares the scene, clears the old one, builds
 * the new one and tells the listener. Asynchronous loads share an operation object with the
 * caller, who follows progress and outcome through it.
 */
#include "platform/scene/scene_manager.h"

#include "core/log.h"
#include "platform/asset_packs.h"
#include "platform/scene/engine.h"

namespace platform {

// The index returned is the scene's place in the list, from 0, and stays valid because scenes are
// only ever appended.
int SceneManager::AddScene(std::string name, Builder builder, Preparer prepare) {
    scenes_.push_back({std::move(name), std::move(builder), std::move(prepare)});
    return static_cast<int>(scenes_.size()) - 1;
}

// With duplicate names the scene added first is found.
int SceneManager::IndexOf(std::string_view name) const {
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// An index out of range, such as the -1 held before the first load, gives a static empty string,
// so the returned reference stays valid.
const std::string& SceneManager::NameOf(int index) const {
    static const std::string none;
    return index >= 0 && index < sceneCount() ? scenes_[static_cast<size_t>(index)].name : none;
}

const std::string& SceneManager::activeSceneName() const {
    return NameOf(active_);
}

void SceneManager::LoadScene(int index) {
    if (index < 0 || index >= sceneCount()) {
        Log::Error("Scene with build index " + std::to_string(index) +
                   " couldn't be loaded because it is not in the build list");
        return;
    }
    pending_.push_back({index, nullptr, 0});
}

void SceneManager::LoadScene(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it is not in the build list");
        return;
    }
    LoadScene(index);
}

// A bad index still gives an operation, already done and failed, so a caller polling isDone comes
// to an end.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    if (index < 0 || index >= sceneCount()) {
        Log::Error("Scene with build index " + std::to_string(index) +
                   " couldn't be loaded because it is not in the build list");
        op->failed = true;
        op->isDone = true;
        return op;
    }
    pending_.push_back({index, op, 0});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it is not in the build list");
        auto op = std::make_shared<AsyncOperation>();
        op->failed = op->isDone = true;
        return op;
    }
    return LoadSceneAsync(index);
}

// The index must be valid. Preparing comes before clearing, so a refusal leaves the current scene
// untouched; active_ is set before building, so the builder already sees the new scene as active.
bool SceneManager::Activate(int index) {
    const Entry& e = scenes_[static_cast<size_t>(index)];
    if (e.prepare) {
        std::string error;
        if (!e.prepare(error)) {
            Log::Error("Scene '" + e.name + "' couldn't be loaded: " + error);
            return false;
        }
    }
    engine_.ClearScene();
    active_ = index;
    e.build(engine_);
    engine_.frames().MarkChanged();
    Log::Info("Scene opened: " + e.name);
    SceneOpened(e.name);
    if (onLoaded_)
        onLoaded_(index);
    return true;
}

void SceneManager::ProcessPendingLoads() {
    if (pending_.empty())
        return;
    // A synchronous load replaces the scene at once; an asynchronous one reports progress for
    // a frame before it takes over, so a loading bar can show it.
    Pending p = pending_.front();
    // A scene whose assets are still downloading waits for them, its progress their share.
    float arrived = 1.0f;
    const bool ready = assetsReady_ ? assetsReady_(NameOf(p.index), arrived)
                                    : SceneAssetsReady(NameOf(p.index), arrived);
    if (!ready) {
        // Half the assets arrived gives 0.45. Synchronous loads wait here as well, but have no
        // operation to report to.
        if (p.op)
            p.op->progress = 0.9f * arrived;
        engine_.frames().KeepStepping();
        return;
    }
    // The first call with the assets ready only shows 0.9; the next one activates the scene.
    if (p.op && p.framesWaited == 0) {
        pending_.front().framesWaited = 1;
        pending_.front().op->progress = 0.9f;
        return;
    }
    // Taken off the queue before activation, with p as a copy, so the builder or the listener can
    // queue further loads.
    pending_.erase(pending_.begin());
    bool ok = Activate(p.index);
    if (p.op) {
        p.op->progress = 1.0f;
        p.op->isDone = true;
        // A refused load also ends with progress 1 and isDone set; only this flag tells it apart.
        p.op->failed = !ok;
    }
}

}  // namespace platform
