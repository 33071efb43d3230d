#pragma once
// A fresh engine with a 1280 x 720 screen, an event system and a canvas whose reference
// resolution is the screen, so canvas units are pixels until a test resizes the screen.

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/scenefile/engine_components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace ui_test {

using namespace platform;

struct UiFixture : ::testing::Test {
    Engine engine;
    GameObject* canvas = nullptr;

    UiFixture() {
        RegisterEngineComponents();
        engine.CreateObject("EventSystem")->AddComponent<EventSystem>();
        canvas = engine.CreateObject("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }

    // A rectangle with centre anchors at the parent's centre: pos is the centre's offset.
    GameObject* Box(const std::string& name, Vector2 pos, Vector2 size,
                    GameObject* parent = nullptr) {
        GameObject* go = engine.CreateObject(name, parent ? parent : canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    template <class W>
    W* Widget(const std::string& name, Vector2 pos, Vector2 size) {
        GameObject* go = Box(name, pos, size);
        auto* image = go->AddComponent<Image>();
        auto* w = go->AddComponent<W>();
        w->targetGraphic = Ref<Graphic>(image);
        return w;
    }

    // Screen point of a canvas position measured from the screen centre.
    static Vector2 At(float x, float y) { return Vector2(640.0f + x, 360.0f + y); }

    void Frame() { engine.Step(1.0f / 60.0f); }
    void Press(Vector2 p) {
        engine.input().TouchDown(0, p);
        Frame();
    }
    void Move(Vector2 p) {
        engine.input().TouchMove(0, p);
        Frame();
    }
    void Release() {
        engine.input().TouchUp(0);
        Frame();
    }
    void Tap(Vector2 p) {
        Press(p);
        Release();
    }
};

}  // namespace ui_test
