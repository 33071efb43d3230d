#pragma once
// Base of every behaviour attached to a scene object. The engine calls its steps:
//
//   OnCreate      once, when its object is first active in the hierarchy (even when the
//                 component is switched off)
//   OnActivate    each time it is switched on while its object is active, or its object
//                 becomes active while it is on
//   OnDeactivate  the reverse
//   OnFirstFrame  once, before its first OnFrame, only while switched on
//   OnFrame       every frame while switched on and active
//   OnLateFrame   every frame, after every OnFrame and the routines waiting for the frame
//   OnQuit        when the application quits
//   OnPause/OnFocus  when the application goes to the background / loses the window focus
//   OnDebugDraw   when the debug overlay is drawn
//   OnSceneUnload when a scene load is about to replace the scene its object belongs to,
//                 with every object of that scene still standing (objects kept across
//                 loads are not told)
//   OnDestroyed   when the object or the component is destroyed (end of the frame)
//
// Frame order: new OnFirstFrame steps, OnFrame, routines waiting for the next frame or for
// seconds (and delayed calls), OnLateFrame, drawing, routines waiting for the end of the
// frame, then the destroy queue.

#include <memory>
#include <string>

#include "platform/scene/ref.h"
#include "platform/scene/routine.h"

namespace platform {

class Engine;
class GameObject;
class Transform;
class ObjectRemap;
class DebugDraw;

class Component : public Object {
  public:
    Component() = default;
    // A copy is a new, unattached component with the same settings.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    bool attached() const { return owner_ != nullptr; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyQueued_; }

    template <class T>
    T* GetComponent() const;

    // Starts a routine on this component; its first step runs inside this call.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();
    // Calls the operation registered under that name for this component's type after
    // seconds of game time.
    void Invoke(const std::string& operation, float seconds);
    void CancelInvoke();

    // Makes an unattached copy with the same field values (clone of an object).
    virtual std::unique_ptr<Component> CloneInstance() const = 0;
    // After a clone: references into the original object tree are pointed into the copy.
    virtual void RemapReferences(const ObjectRemap&) {}

  protected:
    friend class GameObject;
    friend class Engine;
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnQuit() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnFocus(bool /*focused*/) {}
    virtual void OnDebugDraw(DebugDraw&) {}
    virtual void OnSceneUnload() {}
    virtual void OnDestroyed() {}

  private:
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool activated_ = false;  // OnActivate ran without OnDeactivate since
    bool destroyQueued_ = false;
};

// Components derive from ComponentBase<Self> so that cloning copies their fields.
template <class Derived>
class ComponentBase : public Component {
  public:
    std::unique_ptr<Component> CloneInstance() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace platform
