// The records an Animator's states are written in (see Animator.h for the format).
#pragma once

#include "platform/anim/AnimValue.h"
#include "platform/reflect/EnumNames.h"
#include "platform/reflect/Record.h"

#include <string>
#include <vector>

namespace platform {

enum class AnimProperty { Position, Scale, Color, Active, Rotation };

struct AnimKey {
    float time = 0;
    AnimValue value;
    static void Reflect(RecordFields<AnimKey>& r) {
        r.Field<&AnimKey::time>("time").Field<&AnimKey::value>("value");
    }
};

struct AnimTrack {
    std::string target; // path below the animator's object; empty: the object itself
    AnimProperty property = AnimProperty::Position;
    std::string ease = "linear";
    std::vector<AnimKey> keys;
    static void Reflect(RecordFields<AnimTrack>& r) {
        r.Field<&AnimTrack::target>("target")
            .Field<&AnimTrack::property>("property")
            .Field<&AnimTrack::ease>("ease")
            .Field<&AnimTrack::keys>("keys");
    }
};

// Taken when every condition it names holds.
struct AnimTransition {
    std::string to;
    std::string trigger;   // set by SetTrigger; used up by the transition
    std::string boolName;  // "bool" in data: a bool parameter …
    bool value = true;     // … having this value
    bool exitTime = false; // the state's clip has played to its end
    static void Reflect(RecordFields<AnimTransition>& r) {
        r.Field<&AnimTransition::to>("to")
            .Field<&AnimTransition::trigger>("trigger")
            .Field<&AnimTransition::boolName>("bool")
            .Field<&AnimTransition::value>("value")
            .Field<&AnimTransition::exitTime>("exitTime");
    }
};

struct AnimState {
    std::string name;
    float duration = -1; // below 0: the time of the last key
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimTransition> transitions;
    static void Reflect(RecordFields<AnimState>& r) {
        r.Field<&AnimState::name>("name")
            .Field<&AnimState::duration>("duration")
            .Field<&AnimState::loop>("loop")
            .Field<&AnimState::tracks>("tracks")
            .Field<&AnimState::transitions>("transitions");
    }
};

struct AnimBool {
    std::string name;
    bool value = false;
    static void Reflect(RecordFields<AnimBool>& r) {
        r.Field<&AnimBool::name>("name").Field<&AnimBool::value>("value");
    }
};

} // namespace platform

template <> struct platform::EnumNames<platform::AnimProperty> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"position", "scale", "color", "active", "rotation"};
        return names;
    }
};
