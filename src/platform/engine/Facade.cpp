// The static entry points behaviours use (Time, Tween, GameObject lookups, Ref resolution),
// all bound to the current engine.
#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Objects.h"
#include "platform/scene/SceneManager.h"
#include "platform/engine/Services.h"

namespace platform {

// Reads the same clock as Time::time; Invoke, InvokeRepeating and the delayed Destroy below add
// their delays to it.
double CurrentGameTime() { return Engine::Current().time().time; }

// --- Time ----------------------------------------------------------------------------
float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
double Time::time() { return Engine::Current().time().time; }
double Time::unscaledTime() { return Engine::Current().time().unscaledTime; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
void Time::SetTimeScale(float scale) {
    // Written as a negated comparison so that NaN is caught along with negative values: NaN >= 0
    // is false, so the scale becomes 0.
    if (!(scale >= 0)) {
        LogWarning("time scale must be 0 or more; using 0");
        scale = 0;
    }
    // The upper limit is silent, unlike the lower one: 250 or infinity is stored as 100 without a
    // warning.
    Engine::Current().time().timeScale = std::min(scale, 100.0f);
}
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
int64_t Time::frameCount() { return Engine::Current().time().frameCount; }

// --- handles --------------------------------------------------------------------------
GameObject* ResolveObjectHandle(Handle h) {
    // Uses CurrentOrNull, so resolving a handle while no engine exists gives nullptr, the same
    // answer callers must already handle for an object that is gone.
    Engine* e = Engine::CurrentOrNull();
    return e ? e->world().Resolve(h) : nullptr;
}
Component* ResolveComponentHandle(Handle h) {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->world().ResolveComponent(h) : nullptr;
}
// A null object gives a default Handle, so callers can convert a pointer that may be null without
// checking it first.
Handle HandleOfObject(const GameObject* object) { return object ? object->handle() : Handle{}; }
Handle HandleOfComponent(const Component* component) { return component ? component->handle() : Handle{}; }

// --- components ------------------------------------------------------------------------
Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
bool Component::CompareTag(const std::string& tag) const { return owner_->CompareTag(tag); }
void Component::SetEnabled(bool enabled) {
    // A component whose owner is in no world yet just stores the flag. Once there is a world the
    // change has to go through it, so code here must not write enabled_ directly in that case.
    if (owner_->world_) {
        owner_->world_->SetEnabled(*this, enabled);
    } else {
        enabled_ = enabled;
    }
}
// Three conditions must hold together: an enabled component still reports false when it has been
// removed or when its object is inactive in the hierarchy.
bool Component::isActiveAndEnabled() const { return enabled_ && !removed_ && owner_->activeInHierarchy(); }

void Behaviour::Invoke(const std::string& method, float delaySeconds) {
    Engine& e = Engine::Current();
    // The scheduler takes an absolute due time: at game time 12.5 a delay of 2 is due at 14.5.
    // Negative delays count as 0, and so does NaN, because std::max keeps its first argument when
    // the comparison fails. The final -1 is the repeat interval of a one-shot call.
    e.scheduler().Invoke(*this, method, e.time().time + std::max(0.0f, delaySeconds), -1);
}
void Behaviour::InvokeRepeating(const std::string& method, float delaySeconds, float repeatSeconds) {
    Engine& e = Engine::Current();
    // The repeat interval is clamped to 0 or more, so a negative argument can never turn into the
    // -1 that Invoke passes for a call without repeats.
    e.scheduler().Invoke(*this, method, e.time().time + std::max(0.0f, delaySeconds), std::max(0.0f, repeatSeconds));
}
void Behaviour::CancelInvoke() { Engine::Current().scheduler().Cancel(handle(), ""); }
void Behaviour::CancelInvoke(const std::string& method) { Engine::Current().scheduler().Cancel(handle(), method); }
bool Behaviour::IsInvoking() const { return Engine::Current().scheduler().IsInvoking(handle(), ""); }
bool Behaviour::IsInvoking(const std::string& method) const {
    return Engine::Current().scheduler().IsInvoking(handle(), method);
}
bool Behaviour::StartCoroutine(const std::string& routine, const Json& argument) {
    Engine& e = Engine::Current();
    // The current frame number goes along with the start, so the runner knows in which frame the
    // routine began.
    return e.routines().Start(*this, routine, argument, e.time().frameCount);
}
void Behaviour::StopCoroutine(const std::string& routine) { Engine::Current().routines().Stop(handle(), routine); }
void Behaviour::StopAllCoroutines() { Engine::Current().routines().Stop(handle(), ""); }
// Looks a method up by name in the type's reflection data and runs it with a JSON argument. An
// unknown name or a failed call is logged with the type's name and returns false; nothing is
// thrown from here.
bool Behaviour::CallMethod(const std::string& method, const Json& argument) {
    const MethodInfo* m = Type().FindMethod(method);
    if (!m) {
        LogWarning(Type().name + " has no method \"" + method + "\"");
        return false;
    }
    // A routine cannot be run by a plain call, so it is handed to the runner. True then means that
    // the routine was started, not that it has finished.
    if (m->isRoutine) {
        return StartCoroutine(method, argument);
    }
    // The call reports failure through its returned text; an empty text means success.
    std::string error = m->call(*this, argument);
    if (!error.empty()) {
        LogWarning(Type().name + "." + method + ": " + error);
        return false;
    }
    return true;
}

// --- objects ---------------------------------------------------------------------------
GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    // Same split as Component::SetEnabled: outside a world only the object's own flag changes,
    // inside one the world carries out the switch.
    if (world_) {
        world_->SetActive(*this, active);
    } else {
        activeSelf_ = active;
    }
}

Component* GameObject::GetComponent(const std::string& typeName) const {
    for (const auto& c : components_) {
        // Compares the exact type name, so asking for a base type does not find a derived
        // component. Removed components may still sit in the list and are skipped; of several
        // matches the first in list order wins. The object keeps ownership of the returned
        // pointer.
        if (!c->removed_ && c->type_->name == typeName) {
            return c.get();
        }
    }
    return nullptr;
}

// The object must already belong to a world: the pointer is used directly here, with no fallback
// as in SetActive.
Component* GameObject::AddComponent(const TypeInfo& type) { return world_->AddComponent(*this, type); }

GameObject* GameObject::Find(const std::string& nameOrPath) { return Engine::Current().world().Find(nameOrPath); }
GameObject* GameObject::FindWithTag(const std::string& tag) { return Engine::Current().world().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    return Engine::Current().world().FindAllWithTag(tag);
}
GameObject* GameObject::Create(const std::string& name) { return Engine::Current().world().Create(name); }

GameObject* Instantiate(const GameObject& original, std::optional<Vec3> position, std::optional<Quat> rotation,
                        Transform* parent) {
    return Engine::Current().world().Instantiate(original, position, rotation, parent);
}
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation) {
    // Wraps both values so that the overload above receives an explicit position and rotation, and
    // no parent.
    return Instantiate(original, std::optional<Vec3>(position), std::optional<Quat>(rotation), nullptr);
}
World& CurrentWorld() { return Engine::Current().world(); }
GameObject* LoadTemplate(const std::string& name) { return Engine::Current().loader().Template(name); }
void ReportUnusableTemplate(const std::string& name, const std::string& why) {
    // The same text goes to the log and to the loader's list, which Engine::TemplateErrors exposes
    // until a scene is entered.
    const std::string error = "template \"" + name + "\" cannot be used: " + why;
    LogError(error);
    Engine::Current().loader().AddTemplateError(error);
}
void Destroy(GameObject* object, float delaySeconds) {
    if (!object) {
        return;
    }
    Engine& e = Engine::Current();
    if (delaySeconds > 0) {
        // A delayed removal keeps the handle and not the pointer, since the object may be gone by
        // another route before the time comes.
        e.scheduler().RemoveAt(object->handle(), e.time().time + delaySeconds);
    } else {
        // Zero, negative and NaN delays all end up here, because the comparison above is false for
        // them.
        e.world().Destroy(*object);
    }
}
void Destroy(Component* component) {
    // Null is ignored, as in the object overloads, so callers can pass a lookup result straight
    // in.
    if (component) {
        Engine::Current().world().Destroy(*component);
    }
}
void DestroyImmediate(GameObject* object) {
    if (object) {
        Engine::Current().world().DestroyNow(*object);
    }
}
void DontDestroyOnLoad(GameObject* object) {
    if (object) {
        Engine::Current().world().MarkSurvivesLoad(*object);
    }
}

// --- scenes and tweens -----------------------------------------------------------------
void SceneManager::LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
// Returns a reference to the engine's own string, which changes when another scene is entered;
// copy it to compare names across a load.
const std::string& SceneManager::ActiveSceneName() { return Engine::Current().ActiveSceneName(); }

namespace {
TweenRef StartTween(GameObject& o, TweenKind kind, Vec3 to, float seconds, uint8_t axes, bool local) {
    // The tween is started first and then adjusted through the reference that Start returns, so
    // axes and space are set before the caller can chain its own settings.
    return Engine::Current().tweens().Start(o, kind, to, seconds).setAxes(axes).setLocal(local);
}
} // namespace

TweenRef Tween::Move(GameObject& o, Vec3 to, float s) { return StartTween(o, TweenKind::Move, to, s, kAllAxes, false); }
TweenRef Tween::MoveLocal(GameObject& o, Vec3 to, float s) {
    return StartTween(o, TweenKind::Move, to, s, kAllAxes, true);
}
TweenRef Tween::MoveAxes(GameObject& o, uint8_t axes, Vec3 to, float s, bool local) {
    return StartTween(o, TweenKind::Move, to, s, axes, local);
}
TweenRef Tween::Rotate(GameObject& o, Vec3 e, float s) { return StartTween(o, TweenKind::Rotate, e, s, kAllAxes, false); }
TweenRef Tween::RotateLocal(GameObject& o, Vec3 e, float s) {
    return StartTween(o, TweenKind::Rotate, e, s, kAllAxes, true);
}
TweenRef Tween::RotateAxes(GameObject& o, uint8_t axes, Vec3 e, float s, bool local) {
    return StartTween(o, TweenKind::Rotate, e, s, axes, local);
}
// Scale tweens are fixed to local space, and the caller is offered no choice.
TweenRef Tween::Scale(GameObject& o, Vec3 to, float s) { return StartTween(o, TweenKind::Scale, to, s, kAllAxes, true); }
TweenRef Tween::ScaleFrom(GameObject& o, Vec3 from, float s) {
    // Here the target argument of StartTween carries the starting scale; the ScaleFrom kind tells
    // the tweener to read it that way.
    return StartTween(o, TweenKind::ScaleFrom, from, s, kAllAxes, true);
}
TweenRef Tween::Value(GameObject& o, float from, float to, float s) {
    // Goes around StartTween because a plain number has two end values and neither axes nor a
    // space.
    return Engine::Current().tweens().StartValue(o, from, to, s);
}
void Tween::Cancel(GameObject& o) { Engine::Current().tweens().Cancel(o); }
void Tween::Cancel(uint32_t id) { Engine::Current().tweens().Cancel(id); }
bool Tween::IsTweening(const GameObject& o) { return Engine::Current().tweens().IsTweening(o); }

} // namespace platform

namespace platform {
// The reference belongs to the engine that is current at the time of the call. One that is kept
// across MakeCurrent still points into the earlier engine, so fetch it again instead of storing
// it.
Input& GetInput() { return Engine::Current().input(); }
PrefStore& Prefs() { return Engine::Current().prefs(); }
SystemServices& System() { return Engine::Current().system(); }
} // namespace platform
