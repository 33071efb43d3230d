#pragma once
// The menu's record of finished levels: a level whose board has a best time (it was solved at
// least once) gets a mark with that time over its button's top right corner. The best time is
// the one the play loop keeps under the board's save key, so the menu never keeps its own.

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
struct ComponentType;
class GameObject;
class PreferenceStore;
}  // namespace platform

namespace game {

// The best time stored for the board, when it holds a real one.
std::optional<float> StoredBestTime(const platform::PreferenceStore& prefs,
                                    const std::string& boardName);
// The mark's text for a best time, e.g. "✓ 2:05".
std::string FinishedMarkText(float bestTime);

class LevelMarks : public platform::ComponentBase<LevelMarks> {
  public:
    static constexpr const char* kTypeName = "LevelMarks";
    static void Bind(platform::ComponentType& t);

    // The level buttons and the boards they play, in level order.
    std::vector<platform::Ref<platform::GameObject>> levels;
    std::vector<std::string> boards;

    // Puts a mark on each finished level's button (and none on the others).
    void Refresh();

  protected:
    void OnFirstFrame() override { Refresh(); }
};

}  // namespace game
