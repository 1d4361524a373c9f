// Tweens move, rotate or scale an object, or run a plain value, over game time with an
// easing, and call update and completion methods by name on the object's behaviours.
// Start values are taken when a tween begins (after its delay); the last update carries
// exactly the end value, then the completion method runs.
//
//   Tween::Scale(panel, {1, 1, 1}, 0.5f).setDelay(0.5f).setSpeed(7).setEase("easeOutElastic");
//   Tween::Value(overlay, 1, 0, 2).setDelay(1).setEase("easeOutQuad").setOnUpdate("fadeOut");
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vec3.h"
#include "platform/reflect/Json.h"
#include "platform/scene/Handle.h"
#include "platform/tween/Easing.h"

namespace platform {

class GameObject;
class World;

enum class TweenKind { Move, Rotate, Scale, ScaleFrom, Value };

// Which components of a move or rotate tween change; the others keep their values.
enum TweenAxes : uint8_t { kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAllAxes = 7 };

class Tweener;

// Settings of a tween just made; valid until the tween starts running in the next update.
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(Tweener* owner, uint32_t id) : owner_(owner), id_(id) {}

    TweenRef& setEase(Ease ease);
    TweenRef& setEase(const std::string& name); // unknown names are logged; the default stays
    TweenRef& setDelay(float seconds);
    TweenRef& setTime(float seconds);
    // Duration = distance between start and end values / speed, known when the tween begins.
    TweenRef& setSpeed(float unitsPerSecond);
    TweenRef& setOnUpdate(const std::string& method);
    TweenRef& setOnComplete(const std::string& method);
    // The object whose behaviours answer the update and completion methods; by default the
    // tweened object. A panel's behaviour that pops in a child button names itself here.
    TweenRef& setCallbackTarget(GameObject& object);
    TweenRef& setLocal(bool local = true); // move and rotate in the parent's terms
    TweenRef& setAxes(uint8_t axes);
    uint32_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    Tweener* owner_ = nullptr;
    uint32_t id_ = 0;
};

class Tweener {
public:
    TweenRef Start(GameObject& target, TweenKind kind, Vec3 to, float seconds);
    TweenRef StartValue(GameObject& target, float from, float to, float seconds);

    void Advance(float dt, World& world);
    void Cancel(GameObject& target);
    void Cancel(uint32_t id);
    bool IsTweening(const GameObject& target) const;
    std::vector<uint32_t> IdsOf(const GameObject& target) const;
    void Clear() { tweens_.clear(); }
    size_t Count() const { return tweens_.size(); }

private:
    friend class TweenRef;
    // A method by name, with the component that answered it kept for the next call.
    struct Callback {
        std::string method;
        Handle component;
        const struct MethodInfo* info = nullptr;
    };
    struct State {
        uint32_t id = 0;
        Handle target;
        TweenKind kind = TweenKind::Move;
        Handle callbackTarget; // empty: the target
        Vec3 from, to;
        float valueFrom = 0, valueTo = 0;
        float duration = 0, delay = 0, speed = 0;
        double elapsed = 0; // summed in double: in float, 120 steps of 1/60 s fall short of 2 s
        Ease ease = Ease::EaseOutExpo;
        Callback onUpdate, onComplete;
        uint8_t axes = kAllAxes;
        bool local = false;
        bool started = false;
        bool done = false;
    };
    State* Find(uint32_t id);
    void Begin(State& s, GameObject& o);
    void Apply(State& s, GameObject& o, float t);
    void Call(GameObject& o, Callback& callback, const Json& arg);
    // Where the callbacks of a tween go; nullptr once a named callback object is gone.
    GameObject* CallbackObject(const State& s, GameObject& target) const;

    std::vector<std::unique_ptr<State>> tweens_;
    uint32_t nextId_ = 1;
};

// What behaviours call; every tween belongs to the running engine.
class Tween {
public:
    static TweenRef Move(GameObject& o, Vec3 to, float seconds);
    static TweenRef MoveLocal(GameObject& o, Vec3 to, float seconds);
    static TweenRef MoveAxes(GameObject& o, uint8_t axes, Vec3 to, float seconds, bool local = false);
    static TweenRef Rotate(GameObject& o, Vec3 eulerDegrees, float seconds);
    static TweenRef RotateLocal(GameObject& o, Vec3 eulerDegrees, float seconds);
    static TweenRef RotateAxes(GameObject& o, uint8_t axes, Vec3 eulerDegrees, float seconds, bool local = false);
    static TweenRef Scale(GameObject& o, Vec3 to, float seconds);
    // From `from` to the scale the object has now.
    static TweenRef ScaleFrom(GameObject& o, Vec3 from, float seconds);
    static TweenRef Value(GameObject& o, float from, float to, float seconds);
    static void Cancel(GameObject& o);
    static void Cancel(uint32_t id);
    static bool IsTweening(const GameObject& o);
};

} // namespace platform
