#pragma once
// A scripted sequence of short messages in a message window: each message has its text, a
// speaker picture, a time after which it moves on by itself, a choice between two window
// animations and an event fired when it shows. The player moves on with the next button
// or, when there is none, with a click or tap anywhere. The sequence can pause the game
// while it runs, and can be skipped.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "platform/scene/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/window_animation.h"

namespace game {

struct DialogMessage {
    // "<br>" stands for a line break.
    std::string text;
    // Seconds after which the message moves on by itself; -1 or less: never.
    float delay = -1.0f;
    // Which of the dialogue's characters speaks; one beyond the list leaves the picture.
    int characterId = 0;
    // Shown with the inverted window animation.
    bool inverted = false;
    platform::UiEvent<> startAction;

    void RemapReferences(const platform::ObjectRemap& remap) { startAction.RemapReferences(remap); }
};

class SimpleDialog : public platform::ComponentBase<SimpleDialog> {
  public:
    static constexpr const char* kTypeName = "SimpleDialog";
    static void Bind(platform::ComponentType& t);

    platform::Ref<platform::GameObject> messageWindow;
    platform::Ref<platform::Image> messageCharacter;
    platform::Ref<platform::Text> messageText;
    platform::Ref<platform::GameObject> backgroundPanel;
    platform::Ref<platform::Button> nextButton;
    std::shared_ptr<platform::WindowAnimationClip> defaultAnimation;
    std::shared_ptr<platform::WindowAnimationClip> invertedAnimation;
    // Characters per line of the hard break; 0 or less: no breaking.
    int lineLengthLimit = 0;
    // Stops the game (time scale 0) while messages show; no moving on by delay then.
    bool usePause = false;
    std::vector<DialogMessage> messages;
    std::vector<platform::SpritePtr> characters;

    void NextMessage();
    // Shows message id (from 0) next; an id at or past the end ends the sequence.
    void GoToMessage(int id);
    // Ends the sequence at once and lets time run.
    void SkipDialog();

    int currentMessage() const { return currentMessage_; }
    bool finished() const { return currentMessage_ >= static_cast<int>(messages.size()); }
    const platform::WindowAnimation* windowAnimation() const { return anim_.get(); }

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    int currentMessage_ = -1;
    float timeToNextMessage_ = 0.0f;
    platform::Ref<platform::WindowAnimation> anim_;
};

}  // namespace game

namespace platform {
// A message in a scene file: {"text": "...", "delay": 2, "characterId": 0, "inverted":
// false, "startAction": [bindings]}; members left out keep their defaults.
template <>
struct FieldTraits<game::DialogMessage> {
    static bool Read(const nlohmann::json& j, game::DialogMessage& out, FieldContext& ctx,
                     std::string& error);
    static nlohmann::json Write(const game::DialogMessage& m, const FieldContext& ctx);
};
}  // namespace platform
