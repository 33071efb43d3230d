#pragma once
// Input state of one frame. The window fills it from device events; tests inject it directly.
// Positions are pixels from the bottom-left corner of the screen.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "platform/scene/ref.h"
#include "platform/window/input_events.h"

namespace platform {

class GameObject;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0.0f};
    Vector2 deltaPosition{0.0f};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    // It went down this frame: still true when it also lifted in the same frame (a quick
    // click or tap), whose phase then reads Ended.
    bool began = true;
    // Made up from the mouse wheel (the two-finger turn and pinch it stands for), not a
    // finger or a button: widgets are not pressed by it.
    bool fromWheel = false;
};

class InputState {
  public:
    // Called once at the start of every frame before new events: clears what happened in the
    // previous frame and drops touches that ended.
    void BeginFrame();

    // Touches in the order they went down; fingers that lifted this frame are still listed with
    // phase Ended until the next frame.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const;  // fingers on the screen (not counting ended ones)
    // The n-th finger on the screen.
    const Touch& GetTouch(int n) const;

    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId);
    void MarkFromWheel(int fingerId, bool fromWheel = true);

    // Text typed this frame (UTF-8), in order; text fields read it.
    const std::string& typedText() const { return typed_; }
    void AddTypedText(std::string_view text) { typed_ += text; }

    bool primaryHeld() const { return primaryHeld_; }
    bool primaryPressed() const { return primaryPressed_; }
    bool primaryReleased() const { return primaryReleased_; }
    void SetPrimary(bool held);

    void KeyDown(Key key);
    void KeyUp(Key key);
    bool GetKey(Key key) const { return held_.count(key) > 0; }
    bool GetKeyDown(Key key) const { return pressed_.count(key) > 0; }
    bool GetKeyUp(Key key) const { return released_.count(key) > 0; }
    // Some key went down this frame.
    bool anyKeyPressed() const { return !pressed_.empty(); }

    Vector2 mousePosition() const { return mousePosition_; }
    void set_mousePosition(Vector2 p) { mousePosition_ = p; }
    float wheel() const { return wheel_; }
    void AddWheel(float delta) { wheel_ += delta; }

    // Whether the pointer is over an interactive user-interface element (the UI system sets it
    // each frame); hasEventSystem says whether a UI system answers at all.
    bool pointerOverUI() const { return hasEventSystem_ && pointerOverUI_; }
    void set_pointerOverUI(bool over) { pointerOverUI_ = over; }
    bool hasEventSystem() const { return hasEventSystem_; }
    void set_hasEventSystem(bool has) { hasEventSystem_ = has; }

    // A game step that plays with the keys itself (pieces moved with the keyboard) claims them
    // every frame it does; the UI's keyboard focus then stands aside. A claim holds into the
    // next frame, whatever order the components run in, and lapses when nobody renews it.
    void ClaimKeys() { keysClaimed_ = 2; }
    bool keysClaimed() const { return keysClaimed_ > 0; }

    // The widget a press went down on when the user interface that saw it went away with the
    // pointer still held (a scene changing under a widget kept across scenes): the next one
    // carries that press on, so its release still clicks. Cleared when taken.
    void CarryPress(Ref<GameObject> widget) { carriedPress_ = widget; }
    Ref<GameObject> TakeCarriedPress() {
        Ref<GameObject> widget = carriedPress_;
        carriedPress_ = nullptr;
        return widget;
    }

    // Keep the pointer inside the game window; the window applies it.
    bool pointerConfined() const { return pointerConfined_; }
    void set_pointerConfined(bool confined) { pointerConfined_ = confined; }

  private:
    Touch* FindTouch(int fingerId);

    std::vector<Touch> touches_;
    bool primaryHeld_ = false, primaryPressed_ = false, primaryReleased_ = false;
    std::set<Key> held_, pressed_, released_;
    Vector2 mousePosition_{0.0f};
    float wheel_ = 0.0f;
    std::string typed_;
    bool pointerOverUI_ = false;
    bool hasEventSystem_ = false;
    bool pointerConfined_ = false;
    int keysClaimed_ = 0;
    Ref<GameObject> carriedPress_;
};

}  // namespace platform
