/*
 * Plays keyframed states on an object and those below it, moving between states on triggers, bools
 * or the end of a state. Build turns the authored data into checked states with resolved targets
 * and transition indices; the rest of the code works on that built form. Start enters the first
 * state unless Play has already chosen one. Each Update advances the time, writes the pose through
 * Apply, then takes at most one transition. Triggers stay pending until a transition uses them or
 * they are reset, while bools keep their value.
 */
#include "platform/anim/Animator.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Uses the enum's numeric value as an index, so the registered names must stand in the same order
// as the enum's values.
const char* PropertyName(AnimProperty p) {
    return EnumNames<AnimProperty>::Get()[static_cast<size_t>(p)].c_str();
}

// Why a key's value does not fit the property, or "".
std::string CheckValue(AnimProperty p, const AnimValue& v) {
    // Apply reads components by position without checking them again, so a form accepted here must
    // be one that it handles.
    switch (p) {
    case AnimProperty::Position:
        return !v.isFlag && (v.count == 2 || v.count == 3) ? "" : "expected [x, y] or [x, y, z]";
    case AnimProperty::Scale:
        return !v.isFlag && v.count >= 1 && v.count <= 3 ? "" : "expected a number, [x, y] or [x, y, z]";
    case AnimProperty::Color:
        return !v.isFlag && (v.count == 3 || v.count == 4) ? "" : "expected [r, g, b] or [r, g, b, a]";
    case AnimProperty::Active:
        return v.isFlag ? "" : "expected true or false";
    case AnimProperty::Rotation:
        return !v.isFlag && v.count == 3 ? "" : "expected [x, y, z] in degrees";
    }
    return "unknown property";
}

// Components the key gives; others keep what the target has.
AnimValue Blend(const AnimValue& a, const AnimValue& b, Ease ease, float u) {
    // Starts from the earlier key and blends only components both keys have. From [0, 0] to [10,
    // 10, 5] the result keeps two components, so z is not animated.
    AnimValue out = a;
    for (int i = 0; i < a.count && i < b.count; ++i) {
        out.v[i] = Evaluate(ease, a.v[i], b.v[i], u);
    }
    return out;
}

} // namespace

// SetTriggerByName is exposed under the plain name "SetTrigger".
void Animator::Reflect(Registrar<Animator>& r) {
    r.Field<&Animator::states>("states")
        .Field<&Animator::anyState>("anyState")
        .Field<&Animator::defaultState>("defaultState")
        .Field<&Animator::bools>("bools")
        .Field<&Animator::unscaledTime>("unscaledTime")
        .Method<&Animator::SetTriggerByName>("SetTrigger")
        .Method<&Animator::Play>("Play");
}

// Works in two passes: all states are built first, then transitions are resolved, since one may
// name a state listed later. Faulty entries are logged and left out, and the rest still plays.
void Animator::Build() {
    ready_ = true;
    built_.clear();
    anyBuilt_.clear();
    known_.clear();
    const std::string where = World::PathOf(gameObject()) + ": Animator";
    for (const AnimState& s : states) {
        // FindState searches the states built so far, so the first of two with the same name is
        // kept.
        if (s.name.empty() || FindState(s.name) >= 0) {
            LogError(where + ": a state has " +
                     (s.name.empty() ? "no name" : "the same name as another: \"" + s.name + "\"") +
                     "; it is left out");
            continue;
        }
        State built;
        built.name = s.name;
        built.loop = s.loop;
        float lastKey = 0;
        for (size_t i = 0; i < s.tracks.size(); ++i) {
            const AnimTrack& t = s.tracks[i];
            const std::string trackWhere = where + ": state \"" + s.name + "\", track " + std::to_string(i) +
                                           " (" + PropertyName(t.property) + ")";
            Track track;
            track.property = t.property;
            // An empty target means the animator's own object; otherwise the path is looked up
            // from its transform.
            Transform* target = t.target.empty() ? &transform() : transform().Find(t.target);
            if (!target) {
                LogError(trackWhere + ": no object \"" + t.target + "\" below \"" + gameObject().name() +
                         "\"");
                continue;
            }
            track.target = &target->gameObject();
            if (auto ease = EaseFromName(t.ease)) {
                track.ease = *ease;
            } else {
                LogError(trackWhere + ": unknown ease \"" + t.ease + "\"; linear is used");
            }
            if (t.keys.empty()) {
                LogError(trackWhere + ": no keys");
                continue;
            }
            std::string bad;
            // Stops at the first bad key, and that one key drops the whole track. The negated time
            // test also rejects NaN.
            for (size_t k = 0; k < t.keys.size() && bad.empty(); ++k) {
                if (std::string err = CheckValue(t.property, t.keys[k].value); !err.empty()) {
                    bad = "key " + std::to_string(k) + ": " + err;
                } else if (!(t.keys[k].time >= 0)) {
                    bad = "key " + std::to_string(k) + ": time must be 0 or more";
                }
            }
            if (!bad.empty()) {
                LogError(trackWhere + ": " + bad);
                continue;
            }
            track.keys = t.keys;
            // Apply relies on keys in time order. The stable sort keeps keys with equal times as
            // written, so two keys at 1.0 make a jump from the first value to the second.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
            lastKey = std::max(lastKey, track.keys.back().time);
            built.tracks.push_back(std::move(track));
        }
        // A negative duration means "until the last key". With tracks ending at 0.5 and 1.2 it
        // becomes 1.2; dropped tracks do not count.
        built.duration = s.duration >= 0 ? s.duration : lastKey;
        built_.push_back(std::move(built));
    }
    // Stores each usable transition with its target's index in built_ and records its parameter
    // names, which WarnUnknown checks against.
    auto checkTransitions = [&](const std::vector<AnimTransition>& in, const std::string& from,
                                std::vector<Transition>& out) {
        for (const AnimTransition& t : in) {
            const int to = FindState(t.to);
            if (to < 0) {
                LogError(where + ": " + from + ": transition to unknown state \"" + t.to +
                         "\"; it is left out");
                continue;
            }
            if (t.trigger.empty() && t.boolName.empty() && !t.exitTime) {
                LogError(where + ": " + from + ": transition to \"" + t.to +
                         "\" has no condition (trigger, bool or exitTime); it is left out");
                continue;
            }
            if (!t.trigger.empty()) {
                known_.insert(t.trigger);
            }
            if (!t.boolName.empty()) {
                known_.insert(t.boolName);
            }
            out.push_back({t, to});
        }
    };
    // Walks both lists together. built_ keeps the order of states but lacks the rejected ones, so
    // b advances only on a match: authored A, A, B pairs with built A, B.
    for (size_t i = 0, b = 0; i < states.size() && b < built_.size(); ++i) {
        if (states[i].name == built_[b].name) {
            checkTransitions(states[i].transitions, "state \"" + states[i].name + "\"",
                             built_[b].transitions);
            ++b;
        }
    }
    checkTransitions(anyState, "anyState", anyBuilt_);
    for (const AnimBool& b : bools) {
        // The name must be known before SetBool runs, or an initial value that no transition uses
        // would log a warning.
        known_.insert(b.name);
        SetBool(b.name, b.value);
    }
}

int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < built_.size(); ++i) {
        if (built_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Only builds; the first state is entered in Start. Play may have built already, and ready_
// prevents a second build.
void Animator::Awake() {
    if (!ready_) {
        Build();
    }
}

void Animator::Start() {
    if (!ready_) {
        Build();
    }
    // A state chosen through Play before Start is kept rather than replaced by the default.
    if (current_ >= 0 || built_.empty()) {
        return;
    }
    // Without a default name, the first built state is used.
    int first = defaultState.empty() ? 0 : FindState(defaultState);
    if (first < 0) {
        LogError(World::PathOf(gameObject()) + ": Animator: no state \"" + defaultState +
                 "\" to start in; starting in \"" + built_[0].name + "\"");
        first = 0;
    }
    Enter(first);
}

// Stays silent until Build has collected the known names, then warns once per name.
void Animator::WarnUnknown(const std::string& name) const {
    if (ready_ && !known_.count(name) && warned_.insert(name).second) {
        LogWarning(World::PathOf(gameObject()) + ": Animator: no transition uses parameter \"" + name + "\"");
    }
}

// Entries are updated in place or appended, never removed or moved, because Holds caches their
// positions.
void Animator::SetBool(const std::string& name, bool value) {
    WarnUnknown(name);
    for (auto& [n, v] : boolValues_) {
        if (n == name) {
            v = value;
            return;
        }
    }
    boolValues_.push_back({name, value});
}

// A bool that was never set reads as false.
bool Animator::GetBool(const std::string& name) const {
    for (const auto& [n, v] : boolValues_) {
        if (n == name) {
            return v;
        }
    }
    return false;
}

void Animator::SetTrigger(const std::string& name) {
    WarnUnknown(name);
    triggers_.insert(name);
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}

const std::string& Animator::CurrentState() const {
    static const std::string none;
    return current_ >= 0 ? built_[static_cast<size_t>(current_)].name : none;
}

// Works before Awake by building on demand. Playing the current state restarts it, and an unknown
// name leaves the current one running.
bool Animator::Play(const std::string& state) {
    if (!ready_) {
        Build();
    }
    int index = FindState(state);
    if (index < 0) {
        LogWarning(World::PathOf(gameObject()) + ": Animator: no state \"" + state + "\" to play");
        return false;
    }
    Enter(index);
    return true;
}

// Every condition the transition names must hold. The trigger is only looked at here; Update
// consumes it once the transition is taken.
bool Animator::Holds(const Transition& transition) const {
    const AnimTransition& t = transition.rule;
    if (!t.trigger.empty() && (triggers_.empty() || !triggers_.count(t.trigger))) {
        return false;
    }
    if (!t.boolName.empty()) {
        if (transition.boolIndex < 0) {
            for (size_t i = 0; i < boolValues_.size(); ++i) {
                if (boolValues_[i].first == t.boolName) {
                    transition.boolIndex = static_cast<int>(i); // the list only grows
                    break;
                }
            }
        }
        // A bool not set yet counts as false, so a transition waiting for false can pass.
        const bool value = transition.boolIndex >= 0 && boolValues_[static_cast<size_t>(transition.boolIndex)].second;
        if (value != t.value) {
            return false;
        }
    }
    // A looping state has no end, so a transition with exitTime never leaves it.
    if (t.exitTime) {
        const State& s = built_[static_cast<size_t>(current_)];
        if (s.loop || time_ < s.duration) {
            return false;
        }
    }
    return true;
}

// finished_ must be cleared before Apply, which otherwise returns at once. The new state's opening
// pose is written immediately, not on the next Update.
void Animator::Enter(int state) {
    current_ = state;
    time_ = 0;
    finished_ = false;
    Apply(0);
}

void Animator::Update() {
    if (current_ < 0) {
        return;
    }
    const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (!(dt > 0)) {
        return; // frozen time holds the pose and the pending triggers
    }
    // The pose is written before transitions are tested, so a state that ends this frame still
    // leaves its final values. Leaving at 1.03 in a state of length 1 drops the extra 0.03: the
    // next one starts at 0.
    time_ += dt;
    Apply(time_);

    const Transition* taken = nullptr;
    for (const Transition& t : anyBuilt_) {
        // Transitions from any state come first and skip the current one; otherwise a bool that
        // stays true would restart its state every frame. A state's own list may lead back to
        // itself.
        if (t.to != current_ && Holds(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken) {
        for (const Transition& t : built_[static_cast<size_t>(current_)].transitions) {
            if (Holds(t)) {
                taken = &t;
                break;
            }
        }
    }
    if (taken) {
        // Only the trigger of the transition taken is used up; others stay pending for later
        // states.
        if (!taken->rule.trigger.empty()) {
            triggers_.erase(taken->rule.trigger);
        }
        Enter(taken->to);
    }
}

void Animator::Apply(float time) {
    if (finished_) {
        return;
    }
    const State& s = built_[static_cast<size_t>(current_)];
    float t = time;
    // Wraps the running time: 5.5 in a loop of 2 seconds plays at 1.5. A loop of length 0 falls
    // through to the next branch and is written once.
    if (s.loop && s.duration > 0) {
        t = std::fmod(time, s.duration);
    } else if (time >= s.duration) {
        t = s.duration;
        // The end values are written once; afterwards code and tweens may move the objects.
        finished_ = true;
    }
    for (const Track& track : s.tracks) {
        // A target that no longer exists is skipped, and the other tracks go on.
        GameObject* target = track.target.get();
        if (!target) {
            continue;
        }
        const std::vector<AnimKey>& keys = track.keys;
        // Before the first key its value holds. Build dropped tracks without keys, so front() and
        // back() are valid.
        AnimValue value = keys.front().value;
        // Flags switch without blending: the last key at or before t wins. With true at 0 and
        // false at 0.5, the value is still true at 0.4.
        if (track.property == AnimProperty::Active) {
            for (const AnimKey& k : keys) {
                if (k.time <= t) {
                    value = k.value;
                }
            }
        } else if (t >= keys.back().time) {
            value = keys.back().value;
        } else {
            for (size_t i = 0; i + 1 < keys.size(); ++i) {
                if (t >= keys[i].time && t < keys[i + 1].time) {
                    float span = keys[i + 1].time - keys[i].time;
                    // With keys at 0 and 2, t = 0.5 gives 0.25 as the input to the ease; a linear
                    // run from 0 to 10 is then at 2.5.
                    value = Blend(keys[i].value, keys[i + 1].value, track.ease,
                                  span > 0 ? (t - keys[i].time) / span : 1);
                    break;
                }
            }
        }
        Transform& tr = target->transform();
        switch (track.property) {
        case AnimProperty::Position: {
            Vec3 p = tr.localPosition();
            // A two-number position keeps the target's present z.
            tr.SetLocalPosition({value.v[0], value.v[1], value.count > 2 ? value.v[2] : p.z});
            break;
        }
        case AnimProperty::Scale: {
            Vec3 sc = tr.localScale();
            // A single number scales all three axes alike.
            if (value.count == 1) {
                tr.SetLocalScale({value.v[0], value.v[0], value.v[0]});
            } else {
                tr.SetLocalScale({value.v[0], value.v[1], value.count > 2 ? value.v[2] : sc.z});
            }
            break;
        }
        case AnimProperty::Color:
            if (Graphic* g = target->GetComponent<Graphic>()) {
                g->color = {value.v[0], value.v[1], value.v[2], value.count > 3 ? value.v[3] : 1.0f};
            }
            break;
        case AnimProperty::Active:
            // SetActive is called only on a change, not on every frame the state plays.
            if (target->activeSelf() != (value.v[0] != 0)) {
                target->SetActive(value.v[0] != 0);
            }
            break;
        case AnimProperty::Rotation:
            tr.SetLocalEulerAngles({value.v[0], value.v[1], value.v[2]});
            break;
        }
    }
}

} // namespace platform
