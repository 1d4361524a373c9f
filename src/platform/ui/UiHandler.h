// What a widget event (a click, a changed value) calls. Persistent handlers come from scene
// data, one record each:
//   {"target": "Menu/GameManager", "component": "GameManager", "method": "changeScene",
//    "argument": "Garage", "enabled": true}
// The method is found by name on the target's components (on `component` when given, else on
// the first component that has it) and called through reflection; routines are started.
// "SetActive" on component "GameObject" (or on a target none of whose components has a
// SetActive) switches the target object on or off.
//
// The argument is text: a method taking a number or a flag gets "3", "0.5", "true"; a method
// taking text gets it as it is, the empty text included. Value events (sliders, scrollbars)
// pass their value to handlers whose argument is empty. A handler with enabled false is skipped.
//
// Handlers added in code are plain functions held by the widget (UiListeners).
#pragma once

#include "platform/reflect/Json.h"
#include "platform/reflect/Record.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RefTraits.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class GameObject;

struct UiHandler {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    std::string argument;
    bool enabled = true;

    static void Reflect(RecordFields<UiHandler>& r) {
        r.Field<&UiHandler::target>("target")
            .Field<&UiHandler::component>("component")
            .Field<&UiHandler::method>("method")
            .Field<&UiHandler::argument>("argument")
            .Field<&UiHandler::enabled>("enabled");
    }
};

// Runs the enabled handlers in order. `value` goes to handlers without an argument (nullptr
// for events without a value); `where` names the event in messages ("HUD/Play: Button.onClick").
// A handler that cannot run is logged and the others still run.
void InvokeUiHandlers(const std::vector<UiHandler>& handlers, const Json* value, const std::string& where);

// Switches every handler calling `method` on or off; returns how many there were.
int SetUiHandlersEnabled(std::vector<UiHandler>& handlers, const std::string& method, bool enabled);

// Handlers added in code; safe to add or remove from inside a call.
template <class... Args> class UiListeners {
public:
    using Fn = std::function<void(Args...)>;

    int Add(Fn fn) {
        entries_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void Remove(int id) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first == id) {
                entries_.erase(entries_.begin() + static_cast<long>(i));
                return;
            }
        }
    }
    void Clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    void Invoke(Args... args) const {
        auto copy = entries_;
        for (auto& e : copy) {
            if (e.second) {
                e.second(args...);
            }
        }
    }

private:
    std::vector<std::pair<int, Fn>> entries_;
    int nextId_ = 1;
};

} // namespace platform
