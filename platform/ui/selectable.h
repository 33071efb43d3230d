#pragma once
// Widgets the pointer works: buttons, toggles and sliders. The event system delivers
// presses, drags and releases to the selectable above the raycast target that was hit.

#include "core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace platform {

struct ComponentType;

class RectTransform;

struct PointerEvent {
    Vector2 position{0.0f};  // screen pixels from the bottom-left
};

class Selectable : public Component {
  public:
    bool interactable = true;
    // The graphic tinted with the state colours below.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable here and in every canvas group above.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }
    // Chosen with the keyboard (the event system sets it); drawn with an outline.
    bool focused() const { return focused_; }
    void set_focused(bool focused) { focused_ = focused; }
    Color CurrentTint() const;

    // Called by the event system.
    virtual void OnPointerDown(const PointerEvent&) { pressed_ = true; }
    virtual void OnPointerUp(const PointerEvent&) { pressed_ = false; }
    // Release over the widget that was pressed.
    virtual void OnPointerClick(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    // The wheel turned while the pointer is over the widget: notches away from the user are
    // positive.
    virtual void OnScroll(float /*notches*/) {}

  protected:
    void OnDeactivate() override {
        pressed_ = false;
        focused_ = false;
    }

  private:
    bool pressed_ = false;
    bool focused_ = false;
};

class Button : public Selectable {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "Button";
    static void Bind(ComponentType& t);

    Button() = default;
    Button(const Button&) = default;
    std::unique_ptr<Component> CloneInstance() const override {
        return std::make_unique<Button>(*this);
    }

    UiEvent<> onClick;

    // A click from code: notifies like a pointer click, when interactable.
    void Press();
    void OnPointerClick(const PointerEvent&) override { Press(); }
};

class Toggle : public Selectable {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "Toggle";
    static void Bind(ComponentType& t);

    Toggle() = default;
    Toggle(const Toggle&) = default;
    std::unique_ptr<Component> CloneInstance() const override {
        return std::make_unique<Toggle>(*this);
    }

    // Shown while the toggle is on (switched on and off with it).
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Notifies only when the value changes: setting it to the value it has notifies nobody.
    void set_isOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEvent&) override;

  protected:
    void OnActivate() override { ShowState(); }

  private:
    void ShowState();
    bool isOn_ = true;
};

class Slider : public Selectable {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "Slider";
    static void Bind(ComponentType& t);

    enum class Direction { LeftToRight = 0, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;
    Slider(const Slider&) = default;
    std::unique_ptr<Component> CloneInstance() const override {
        return std::make_unique<Slider>(*this);
    }

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    // Stretched from the start to the value, and moved to the value (both optional).
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    // Always within min..max, and whole when wholeNumbers is set.
    float value() const { return Constrain(value_); }
    // Notifies when the (constrained) value changes.
    void set_value(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void set_normalizedValue(float t);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    // One step per notch: 1 with whole numbers, else a tenth of the range.
    void OnScroll(float notches) override;

  protected:
    void OnActivate() override { ShowValue(); }

  private:
    float Constrain(float v) const;
    void FollowPointer(const Vector2& screen);
    void ShowValue();
    float value_ = 0.0f;
};

}  // namespace platform
