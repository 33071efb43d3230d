#pragma once
// The player's side of playing together: the panel that shows a room's code (and in the
// browser its link), with a way to copy it, and the panel that asks for a code to join. Put on
// an object of the menu and of the generation screen; their buttons call PlayTogether and
// OpenJoin. The panels are made in code on a canvas of their own, over the screen's panels,
// sized to fit a phone held either way.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
struct ComponentType;
class GameObject;
class Text;
}  // namespace platform

namespace game {

class CoopControls : public platform::ComponentBase<CoopControls> {
  public:
    static constexpr const char* kTypeName = "CoopControls";
    static void Bind(platform::ComponentType& t);

    // Opens a room for the board being played and shows its code.
    void PlayTogether();
    // Asks for a room's code.
    void OpenJoin();
    // The code panel's and the join panel's buttons.
    void CopyCode();
    void ClosePanel();
    void PasteCode();
    void ConfirmJoin();

    const std::string& typedCode() const { return typed_; }

  protected:
    void OnFrame() override;

  private:
    enum class Shown { None, Room, Join };
    void Build();
    void Show(Shown shown);
    void Refresh();
    void Type();
    void SetTyped(std::string text);

    Shown shown_ = Shown::None;
    int seen_ = -1;
    // The lobby's changes when the panel opened.
    int baseline_ = 0;
    std::string typed_;
    std::string note_;
    platform::Ref<platform::GameObject> root_, roomPanel_, joinPanel_;
    platform::Ref<platform::Text> roomTitle_, roomLine_, roomCode_, roomLink_, roomNote_;
    platform::Ref<platform::Text> field_, joinProgress_, joinProblem_;
    platform::Ref<platform::GameObject> copyButton_;
};

}  // namespace game
