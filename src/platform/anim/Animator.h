// Plays short keyframed clips on an object and its children, one state at a time, and moves
// between states on triggers, bool parameters or the end of a clip: a subtitle panel that
// slides in on "down" and out on "up", a character switching poses.
//
// States are written in the component's fields (templates share them between objects):
//
//   {"type": "Animator", "defaultState": "Hidden",
//    "bools": [{"name": "happy", "value": false}],
//    "anyState": [{"to": "Cheer", "trigger": "win"}],
//    "states": [
//      {"name": "Hidden", "transitions": [{"to": "Shown", "trigger": "down"}],
//       "tracks": [{"target": "Panel", "property": "position", "keys": [{"time": 0, "value": [0, 300]}]}]},
//      {"name": "Shown", "transitions": [{"to": "Hidden", "trigger": "up"}],
//       "tracks": [{"target": "Panel", "property": "position", "ease": "easeOutQuad",
//                   "keys": [{"time": 0, "value": [0, 300]}, {"time": 0.4, "value": [0, 0]}]}]}]}
//
// Tracks animate one property of the object at `target` (a path below the animator's object,
// "" for the object itself): "position" (local position, [x, y] keeps z), "scale" ([x, y],
// [x, y, z] or one number for all), "rotation" (local Euler angles in degrees, [x, y, z];
// each angle is eased on its own, so 0 → 270 turns three quarters, not back a quarter),
// "color" (of the object's Image or Text, [r, g, b(, a)]) or "active" (true/false; switches
// at each key). Between keys values follow `ease` (the tween curve names). A state's clip lasts until its last key (or `duration`), then holds its
// end values and stops writing them, or starts over with `loop`.
//
// Transitions: "trigger" (set by SetTrigger, used up when taken; kept until a transition takes
// it), "bool" with "value" (true by default), "exitTime": true (the clip has ended); all given
// conditions must hold. anyState transitions are checked first, from every state but their
// target. At most one transition per frame; the new state shows its first frame at once.
// Clips run on game time: at time scale 0 nothing moves and no transition is taken (unless
// `unscaledTime`). Mistakes in the states are logged when the object wakes, naming the object,
// state and track, and the faulty part is left out.
#pragma once

#include "platform/anim/AnimatorData.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/tween/Easing.h"

#include <set>
#include <string>
#include <vector>

namespace platform {

class Animator final : public Component {
public:
    std::vector<AnimState> states;
    std::vector<AnimTransition> anyState;
    std::string defaultState; // empty: the first state
    std::vector<AnimBool> bools;
    bool unscaledTime = false;

    static void Reflect(Registrar<Animator>& r);

    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
    // Switches to a state now, from its start; false (logged) for an unknown name.
    bool Play(const std::string& state);

    // "" before the first state is entered.
    const std::string& CurrentState() const;
    bool IsInState(const std::string& name) const { return CurrentState() == name; }
    float StateTime() const { return time_; }

    void Awake() override;
    void Start() override;
    void Update() override;

    // Registered as "SetTrigger" (with "Play"), so button handlers in data can drive states.
    void SetTriggerByName(std::string name) { SetTrigger(name); }

private:
    struct Track {
        Ref<GameObject> target;
        AnimProperty property = AnimProperty::Position;
        Ease ease = Ease::Linear;
        std::vector<AnimKey> keys; // sorted by time
    };
    // A transition with its target state's index, and its bool's place among boolValues_ once
    // found: checked every frame, so no name is compared then.
    struct Transition {
        AnimTransition rule;
        int to = -1;
        mutable int boolIndex = -1;
    };
    struct State {
        std::string name;
        float duration = 0;
        bool loop = false;
        std::vector<Track> tracks;
        std::vector<Transition> transitions; // with known targets only
    };

    void Build();
    int FindState(const std::string& name) const;
    bool Holds(const Transition& t) const;
    void Enter(int state);
    void Apply(float time);
    void WarnUnknown(const std::string& name) const;

    std::vector<State> built_;
    std::vector<Transition> anyBuilt_;
    std::set<std::string> known_; // parameter names the transitions use
    mutable std::set<std::string> warned_;
    std::set<std::string> triggers_;
    std::vector<std::pair<std::string, bool>> boolValues_;
    int current_ = -1;
    float time_ = 0;
    bool finished_ = false;
    bool ready_ = false;
};

} // namespace platform
