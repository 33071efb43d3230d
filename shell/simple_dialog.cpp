/*
 * Runs a list of messages through one index, currentMessage_, which starts at -1 and means
 * finished once it reaches the message count. OnFirstFrame prepares texts and clips and then calls
 * NextMessage, the one place that puts a message on screen. Clicks and delays seen by OnFrame, and
 * jumps by GoToMessage, go through NextMessage too, while SkipDialog moves the index straight to
 * the end. The FieldTraits functions at the bottom carry messages to and from scene JSON.
 */
#include "shell/simple_dialog.h"

#include "shell/dialog_lines.h"

namespace game {

void SimpleDialog::OnFirstFrame() {
    // The breaker gets one more than the scene's number, so 20 arrives as 21. The texts are
    // rewritten in place, before the first of them is shown.
    ++lineLengthLimit;
    for (DialogMessage& m : messages)
        m.text = BreakDialogLines(std::move(m.text), lineLengthLimit);
    if (platform::GameObject* window = messageWindow.get()) {
        anim_ = window->GetComponent<platform::WindowAnimation>();
        if (platform::WindowAnimation* a = anim_.get()) {
            // A clip set on the dialogue replaces the window's own. Without one, the window's clip
            // is remembered instead, so that NextMessage has something to go back to after an
            // inverted message.
            if (defaultAnimation)
                a->clip = defaultAnimation;
            else if (a->clip)
                defaultAnimation = a->clip;
        }
        window->SetActive(true);
    }
    if (platform::Button* next = nextButton.get())
        next->gameObject().SetActive(true);
    if (platform::GameObject* panel = backgroundPanel.get())
        panel->SetActive(true);
    NextMessage();
}

void SimpleDialog::NextMessage() {
    // Counting comes first: from -1 the first call shows message 0.
    ++currentMessage_;
    if (platform::GameObject* window = messageWindow.get())
        window->SetActive(false);
    if (usePause)
        engine().time().timeScale = 0.0f;
    const int count = static_cast<int>(messages.size());
    if (currentMessage_ < count) {
        DialogMessage& m = messages[static_cast<size_t>(currentMessage_)];
        // The clip stays on the window between messages, so it is changed only where needed. For
        // inverted, plain, plain, the first message sets the inverted clip, the second puts the
        // default back and the third touches nothing.
        if (platform::WindowAnimation* a = anim_.get(); a && invertedAnimation) {
            if (m.inverted) {
                a->clip = invertedAnimation;
            } else if (currentMessage_ > 0 &&
                       messages[static_cast<size_t>(currentMessage_ - 1)].inverted &&
                       defaultAnimation) {
                a->clip = defaultAnimation;
            }
        }
        // A negative id also leaves the picture as it was.
        if (!characters.empty() && m.characterId >= 0 &&
            m.characterId < static_cast<int>(characters.size())) {
            if (platform::Image* picture = messageCharacter.get())
                picture->sprite = characters[static_cast<size_t>(m.characterId)];
        }
        if (platform::Text* label = messageText.get())
            label->SetText(m.text);
        // The deadline is in game time: a delay of 2 shown at 10 ends at 12. It is also stored for
        // a delay of -1, but OnFrame does not look at it then.
        timeToNextMessage_ = engine().time().time + m.delay;
        // Showing the window again plays its clip from the start, for every message.
        if (platform::GameObject* window = messageWindow.get())
            window->SetActive(true);
        // Runs last, with text and deadline already set, so an action that itself calls
        // GoToMessage or SkipDialog is not overwritten by the rest of this call.
        m.startAction.Invoke();
        return;
    }
    // The end.
    if (platform::Button* next = nextButton.get())
        next->gameObject().SetActive(false);
    if (platform::GameObject* panel = backgroundPanel.get())
        panel->SetActive(false);
    if (usePause)
        engine().time().timeScale = 1.0f;
}

void SimpleDialog::GoToMessage(int id) {
    // One less, because NextMessage counts up before it shows: id 3 is stored as 2 and comes out
    // as 3.
    currentMessage_ = id - 1;
    NextMessage();
}

void SimpleDialog::SkipDialog() {
    currentMessage_ = static_cast<int>(messages.size());
    if (platform::GameObject* window = messageWindow.get())
        window->SetActive(false);
    if (platform::GameObject* panel = backgroundPanel.get())
        panel->SetActive(false);
    engine().time().timeScale = 1.0f;
}

void SimpleDialog::OnFrame() {
    // Keeps the index below valid: it is -1 before the first message and the message count or more
    // after the last.
    if (currentMessage_ < 0 || finished())
        return;
    const DialogMessage& m = messages[static_cast<size_t>(currentMessage_)];
    // A click anywhere counts only without a next button. It is tested before the delay in one
    // chain, so a frame moves on by at most one message even when both are due.
    if (!nextButton && engine().input().primaryReleased()) {
        NextMessage();
    } else if (!usePause && m.delay > -1.0f && timeToNextMessage_ < engine().time().time) {
        NextMessage();
    } else if (!usePause && m.delay > -1.0f) {
        // The next message comes on the clock.
        engine().WakeAtGameTime(timeToNextMessage_);
    }
}

void SimpleDialog::Bind(platform::ComponentType& t) {
    using D = SimpleDialog;
    platform::AddField(t, "messageWindow", &D::messageWindow);
    platform::AddField(t, "messageCharacter", &D::messageCharacter);
    platform::AddField(t, "messageText", &D::messageText);
    platform::AddField(t, "backgroundPanel", &D::backgroundPanel);
    platform::AddField(t, "nextButton", &D::nextButton);
    platform::AddField(t, "defaultAnimation", &D::defaultAnimation);
    platform::AddField(t, "invertedAnimation", &D::invertedAnimation);
    platform::AddField(t, "lineLengthLimit", &D::lineLengthLimit);
    platform::AddField(t, "usePause", &D::usePause);
    platform::AddField(t, "messages", &D::messages);
    platform::AddField(t, "characters", &D::characters);
    platform::AddReference(t, "anim_", &D::anim_);
    platform::AddOperation(t, "NextMessage", &D::NextMessage);
    platform::AddOperation(t, "GoToMessage", &D::GoToMessage);
    platform::AddOperation(t, "SkipDialog", &D::SkipDialog);
}

}  // namespace game

namespace platform {

bool FieldTraits<game::DialogMessage>::Read(const nlohmann::json& j, game::DialogMessage& out,
                                            FieldContext& ctx, std::string& error) {
    if (!j.is_object()) {
        error = "a message must be an object";
        return false;
    }
    game::DialogMessage m;
    // A missing key counts as success and leaves the default. A failure gets the key put in front,
    // as in "delay: ...", and the && chain below stops at that first one.
    auto member = [&](const char* key, auto& field) {
        if (!j.contains(key))
            return true;
        if (FieldTraits<std::decay_t<decltype(field)>>::Read(j[key], field, ctx, error))
            return true;
        error = std::string(key) + ": " + error;
        return false;
    };
    if (!member("text", m.text) || !member("delay", m.delay) ||
        !member("characterId", m.characterId) || !member("inverted", m.inverted) ||
        !member("startAction", m.startAction))
        return false;
    // The result is handed over only when every member was read, so a failed read leaves out
    // untouched.
    out = std::move(m);
    return true;
}

nlohmann::json FieldTraits<game::DialogMessage>::Write(const game::DialogMessage& m,
                                                       const FieldContext& ctx) {
    return {{"text", m.text},
            {"delay", m.delay},
            {"characterId", m.characterId},
            {"inverted", m.inverted},
            {"startAction", FieldTraits<UiEvent<>>::Write(m.startAction, ctx)}};
}

}  // namespace platform
