#pragma once
// The level scene's loading screen: it covers the level from the moment the scene opens until
// the play loop has laid out its board (prepared, scattered or loaded as saved), so the player
// never sees an empty table. Its bar goes on from where the scene load leaves it and fills
// when the board is ready; the screen goes on the next frame, with the full bar shown.

#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/selectable.h"
#include "play/game_controller.h"

namespace platform {
struct ComponentType;
class GameObject;
}  // namespace platform

namespace game {

// How far a level's loading has come: the scene's own load (0.9 when it takes over, as the
// scene manager reports it) and the board laid out.
float LevelLoadingProgress(bool sceneOpened, bool boardReady);

class LevelLoadingScreen : public platform::ComponentBase<LevelLoadingScreen> {
  public:
    static constexpr const char* kTypeName = "LevelLoadingScreen";
    static void Bind(platform::ComponentType& t);

    platform::Ref<platform::GameObject> screen;
    platform::Ref<platform::Slider> bar;
    platform::Ref<GameController> game;
    // Seconds (unscaled) after which the screen goes even if no board is ready.
    float giveUpSeconds = 10.0f;

    bool covering() const { return covering_; }

  protected:
    void OnCreate() override;
    void OnFrame() override;

  private:
    bool BoardReady() const;
    void Show(float progress);
    bool covering_ = false;
    bool filled_ = false;
    float since_ = 0.0f;
};

}  // namespace game
