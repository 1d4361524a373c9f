/*
 * Animates an object's position, rotation or scale, or a plain number. Start and StartValue queue
 * a state and return a TweenRef, whose setters reach it by id until the tween begins. Advance
 * waits out the delay, has Begin fix the start and duration, then lets Apply write the eased value
 * and call the update method; the completion method follows the last step. Callbacks may start or
 * cancel tweens: states live on the heap, so references survive growth of the list, and ended ones
 * are erased when Advance finishes.
 */
#include "platform/tween/Tweener.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace platform {

TweenRef& TweenRef::setEase(Ease ease) {
    // Find gives null once the tween has begun, so a late setting is silently dropped; the setters
    // below behave the same way.
    if (auto* s = owner_ ? owner_->Find(id_) : nullptr) {
        s->ease = ease;
    }
    return *this;
}

TweenRef& TweenRef::setEase(const std::string& name) {
    if (auto ease = EaseFromName(name)) {
        return setEase(*ease);
    }
    LogWarning("tween: unknown easing \"" + name + "\", keeping the default");
    return *this;
}

TweenRef& TweenRef::setDelay(float seconds) {
    if (auto* s = owner_ ? owner_->Find(id_) : nullptr) {
        // With 0 as the first argument, std::max turns NaN into 0 as well as negative values.
        s->delay = std::max(0.0f, seconds);
    }
    return *this;
}

TweenRef& TweenRef::setTime(float seconds) {
    if (auto* s = owner_ ? owner_->Find(id_) : nullptr) {
        s->duration = std::max(0.0f, seconds);
        // A speed left over from setSpeed would make Begin overwrite this duration; the later of
        // the two settings wins.
        s->speed = 0;
    }
    return *this;
}

TweenRef& TweenRef::setSpeed(float unitsPerSecond) {
    if (auto* s = owner_ ? owner_->Find(id_) : nullptr) {
        // Begin turns this into a duration, once the starting point and so the distance are known.
        s->speed = unitsPerSecond;
        if (unitsPerSecond <= 0) {
            LogWarning("tween: speed must be positive; the tween ends at once");
            s->speed = 0;
            s->duration = 0;
        }
    }
    return *this;
}

TweenRef& TweenRef::setOnUpdate(const std::string& method) {
    if (auto* s = owner_ ? owner_->Find(id_) : nullptr) {
        // The method is looked up at the first call, so a misspelt name is reported when the tween
        // runs, not here.
        s->onUpdate = {method, {}, nullptr};
    }
    return *this;
}

TweenRef& TweenRef::setOnComplete(const std::string& method) {
    if (auto* s = owner_ ? owner_->Find(id_) : nullptr) {
        s->onComplete = {method, {}, nullptr};
    }
    return *this;
}

TweenRef& TweenRef::setCallbackTarget(GameObject& object) {
    if (auto* s = owner_ ? owner_->Find(id_) : nullptr) {
        s->callbackTarget = object.handle();
    }
    return *this;
}

TweenRef& TweenRef::setLocal(bool local) {
    if (auto* s = owner_ ? owner_->Find(id_) : nullptr) {
        s->local = local;
    }
    return *this;
}

TweenRef& TweenRef::setAxes(uint8_t axes) {
    if (auto* s = owner_ ? owner_->Find(id_) : nullptr) {
        // Bit 0 is x, bit 1 y, bit 2 z: 5 drives x and z and leaves y alone. Move and Rotate heed
        // the mask; scale tweens do not.
        s->axes = axes & kAllAxes;
    }
    return *this;
}

Tweener::State* Tweener::Find(uint32_t id) {
    // Settings follow right after creation: the tween is near the back.
    for (auto it = tweens_.rbegin(); it != tweens_.rend(); ++it) {
        if ((*it)->id == id) {
            return (*it)->started ? nullptr : it->get();
        }
    }
    return nullptr;
}

TweenRef Tweener::Start(GameObject& target, TweenKind kind, Vec3 to, float seconds) {
    auto s = std::make_unique<State>();
    s->id = nextId_++;
    s->target = target.handle();
    s->kind = kind;
    s->to = to;
    s->duration = std::max(0.0f, seconds);
    if (kind == TweenKind::ScaleFrom) {
        // The object shows the start scale from now on, delay included, so a pop-in never flashes.
        s->from = to;
        // For this kind the argument is the start: an object at scale 1 given 0 is set to 0 now
        // and grows back to 1.
        s->to = target.transform().localScale();
        target.transform().SetLocalScale(s->from);
    }
    uint32_t id = s->id;
    tweens_.push_back(std::move(s));
    return TweenRef(this, id);
}

TweenRef Tweener::StartValue(GameObject& target, float from, float to, float seconds) {
    TweenRef ref = Start(target, TweenKind::Value, Vec3{}, seconds);
    // Cannot be null: Start has just added this state and it has not begun.
    State* s = Find(ref.id());
    s->valueFrom = from;
    s->valueTo = to;
    return ref;
}

namespace {
float Axis(Vec3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
void SetComponent(Vec3& v, int i, float value) { (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = value; }
} // namespace

// Runs in the first Advance past the delay, so a move, turn or scale starts from where the object
// is then, not where it was when the tween was created.
void Tweener::Begin(State& s, GameObject& o) {
    s.started = true;
    Transform& t = o.transform();
    switch (s.kind) {
    case TweenKind::Move:
        s.from = s.local ? t.localPosition() : t.position();
        break;
    case TweenKind::Rotate:
        s.from = s.local ? t.localEulerAngles() : t.eulerAngles();
        // Each angle takes the short way round, so -80 after +80 swings through 0, not 180.
        for (int i = 0; i < 3; ++i) {
            // From 350 to 10 the difference is 20, so the goal becomes 370 and plain interpolation
            // passes through 360.
            SetComponent(s.to, i, Axis(s.from, i) + Mathf::DeltaAngle(Axis(s.from, i), Axis(s.to, i)));
        }
        break;
    case TweenKind::Scale:
        s.from = t.localScale();
        break;
    case TweenKind::ScaleFrom:
    case TweenKind::Value:
        break;
    }
    if (s.speed > 0) {
        float distance = 0;
        if (s.kind == TweenKind::Value) {
            distance = std::fabs(s.valueTo - s.valueFrom);
        } else {
            Vec3 d = s.to - s.from;
            for (int i = 0; i < 3; ++i) {
                // Undriven axes do not count towards the distance: (0,0,0) to (3,4,0) at speed 10
                // takes 0.5 s, but 0.3 s when x alone is driven. Scales are exempt because Apply
                // writes all three axes.
                if (!(s.axes & (1 << i)) && s.kind != TweenKind::Scale && s.kind != TweenKind::ScaleFrom) {
                    SetComponent(d, i, 0);
                }
            }
            distance = d.Magnitude();
        }
        s.duration = distance / s.speed;
    }
}

void Tweener::Call(GameObject& o, Callback& callback, const Json& arg) {
    Component* target = callback.info ? ResolveComponentHandle(callback.component) : nullptr;
    // The component found is remembered between frames, and searched for again when it is gone or
    // sits on another object.
    if (!target || &target->gameObject() != &o) {
        callback.info = nullptr;
        for (const auto& c : o.Components()) {
            const MethodInfo* m = c->Type().FindMethod(callback.method);
            if (m && m->call) {
                callback.info = m;
                callback.component = c->handle();
                target = c.get();
                break;
            }
        }
    }
    if (!callback.info) {
        LogWarning("tween: no behaviour on " + o.name() + " has a method \"" + callback.method + "\"");
        callback.method.clear(); // said once; the tween itself goes on
        return;
    }
    std::string error = callback.info->call(*target, arg);
    if (!error.empty()) {
        LogWarning("tween callback " + target->Type().name + "." + callback.method + ": " + error);
    }
}

void Tweener::Apply(State& s, GameObject& o, float t) {
    Transform& tr = o.transform();
    Vec3 eased;
    for (int i = 0; i < 3; ++i) {
        SetComponent(eased, i, Evaluate(s.ease, Axis(s.from, i), Axis(s.to, i), t));
    }
    Json arg;
    switch (s.kind) {
    case TweenKind::Move:
    case TweenKind::Rotate: {
        bool move = s.kind == TweenKind::Move;
        // Starting from the present value lets axes outside the mask keep whatever else has set
        // them.
        Vec3 current = move ? (s.local ? tr.localPosition() : tr.position())
                            : (s.local ? tr.localEulerAngles() : tr.eulerAngles());
        for (int i = 0; i < 3; ++i) {
            if (s.axes & (1 << i)) {
                SetComponent(current, i, Axis(eased, i));
            }
        }
        if (move) {
            s.local ? tr.SetLocalPosition(current) : tr.SetPosition(current);
        } else {
            s.local ? tr.SetLocalEulerAngles(current) : tr.SetEulerAngles(current);
        }
        if (!s.onUpdate.method.empty()) {
            arg = Json::array({current.x, current.y, current.z});
        }
        break;
    }
    case TweenKind::Scale:
    case TweenKind::ScaleFrom:
        tr.SetLocalScale(eased);
        if (!s.onUpdate.method.empty()) {
            arg = Json::array({eased.x, eased.y, eased.z});
        }
        break;
    case TweenKind::Value:
        arg = Evaluate(s.ease, s.valueFrom, s.valueTo, t);
        break;
    }
    if (!s.onUpdate.method.empty()) {
        if (GameObject* answering = CallbackObject(s, o)) {
            Call(*answering, s.onUpdate, arg);
        }
    }
}

GameObject* Tweener::CallbackObject(const State& s, GameObject& target) const {
    if (!s.callbackTarget) {
        return &target;
    }
    GameObject* o = ResolveObjectHandle(s.callbackTarget);
    // A chosen callback object that is gone means no callback at all; the tween's own target does
    // not step in.
    return o && !o->removed() ? o : nullptr;
}

void Tweener::Advance(float dt, World& world) {
    // Tweens started by callbacks lie beyond this count and first move in the next Advance.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count && i < tweens_.size(); ++i) {
        State& s = *tweens_[i];
        if (s.done) {
            continue;
        }
        GameObject* o = world.Resolve(s.target);
        if (!o || o->removed()) {
            s.done = true;
            continue;
        }
        s.elapsed += dt;
        if (s.elapsed < s.delay) {
            continue;
        }
        if (!s.started) {
            Begin(s, *o);
        }
        // A zero duration keeps t at 1: the end value is set at once and nothing is divided by 0.
        float t = 1;
        if (s.duration > 0) {
            // The same slack as timers: a tween of whole frames ends on its last frame, not one later.
            const double progress = (s.elapsed - s.delay) / s.duration;
            // Elapsed time includes the delay: 0.75 s with delay 0.5 and duration 1 gives 0.25.
            t = progress >= 1 - kTimeSlack ? 1.0f : static_cast<float>(progress);
        }
        Apply(s, *o, t);
        if (t >= 1.0f && !s.done) {
            // Set before the completion method runs, so IsTweening no longer counts this tween
            // there. A tween cancelled by its own update method gets no completion call.
            s.done = true;
            // The object may be gone after the update callback.
            GameObject* still = world.Resolve(s.target);
            GameObject* answering = still ? CallbackObject(s, *still) : nullptr;
            if (answering && !s.onComplete.method.empty()) {
                Call(*answering, s.onComplete, Json());
            }
        }
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->done; }),
                  tweens_.end());
}

void Tweener::Cancel(GameObject& target) {
    for (auto& t : tweens_) {
        if (t->target == target.handle()) {
            // The object stays as the last write left it, and no completion method is called.
            t->done = true;
        }
    }
}

void Tweener::Cancel(uint32_t id) {
    for (auto& t : tweens_) {
        if (t->id == id) {
            t->done = true;
        }
    }
}

bool Tweener::IsTweening(const GameObject& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& t) { return !t->done && t->target == target.handle(); });
}

std::vector<uint32_t> Tweener::IdsOf(const GameObject& target) const {
    std::vector<uint32_t> out;
    for (const auto& t : tweens_) {
        if (!t->done && t->target == target.handle()) {
            out.push_back(t->id);
        }
    }
    return out;
}

} // namespace platform
