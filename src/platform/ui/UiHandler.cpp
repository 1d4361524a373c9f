/*
 * Runs handlers named in data: each one picks a target object, a receiver on it and a method to
 * call. InvokeUiHandlers walks a copy of the list and passes enabled entries to InvokeOne, which
 * finds the receiver and tries the possible readings of the argument until one is accepted.
 * SetActive on the object itself is handled apart, because GameObject is not a component. Failures
 * are logged with the caller's `where` text and don't stop the handlers that follow.
 */
#include "platform/ui/UiHandler.h"

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/reflect/JsonParse.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

// What the handler's argument may mean, most specific first.
std::vector<Json> Candidates(const UiHandler& h, const Json* value) {
    std::vector<Json> out;
    // The widget's own value is used only when the handler has no argument; with neither, the list
    // stays empty.
    if (h.argument.empty()) {
        if (value) {
            out.push_back(*value);
        }
        return out;
    }
    JsonParseError ignored;
    // \"5\" is offered as the number 5 and then as the text \"5\"; \"abc\" only as text. Arrays,
    // objects and null are not offered in parsed form.
    if (auto parsed = ParseJson(h.argument, ignored); parsed && (parsed->is_number() || parsed->is_boolean())) {
        out.push_back(*parsed);
    }
    out.push_back(Json(h.argument));
    return out;
}

// Any number but 0 counts as true; text is refused, so the caller moves on to its next candidate.
bool ReadFlag(const Json& j, bool& out) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    if (j.is_number()) {
        out = j.get<double>() != 0;
        return true;
    }
    return false;
}

void SetActiveHandler(GameObject& target, const UiHandler& h, const Json* value, const std::string& where) {
    for (const Json& c : Candidates(h, value)) {
        bool on = false;
        if (ReadFlag(c, on)) {
            target.SetActive(on);
            return;
        }
    }
    LogWarning(where + ": SetActive on \"" + target.name() + "\" needs true or false, got \"" + h.argument +
               "\"");
}

// A named component is returned without checking the method, which InvokeOne does later. With no
// name, the first live component that has the method wins.
Component* FindReceiver(GameObject& target, const UiHandler& h) {
    if (!h.component.empty()) {
        return target.GetComponent(h.component);
    }
    for (const auto& c : target.Components()) {
        // Components() still lists components removed this frame; GetComponent skips them.
        if (c->Type().FindMethod(h.method) && target.GetComponent(c->Type().name) == c.get()) {
            return c.get();
        }
    }
    return nullptr;
}

void InvokeOne(const UiHandler& h, const Json* value, const std::string& where) {
    // Looked up when the handler's turn comes, so a target removed by an earlier handler ends here
    // with a warning.
    GameObject* target = h.target.get();
    if (!target) {
        LogWarning(where + ": the target of handler \"" + h.method + "\" is missing or was removed");
        return;
    }
    if (h.method.empty()) {
        LogWarning(where + ": a handler on \"" + target->name() + "\" names no method");
        return;
    }
    if (h.component == "GameObject") {
        if (h.method == "SetActive") {
            SetActiveHandler(*target, h, value, where);
        } else {
            LogWarning(where + ": GameObject has no method \"" + h.method + "\" (only SetActive)");
        }
        return;
    }
    Component* receiver = FindReceiver(*target, h);
    if (!receiver) {
        // Reached only when no component has its own SetActive, so a component's method of that
        // name takes precedence over the object's.
        if (h.component.empty() && h.method == "SetActive") {
            SetActiveHandler(*target, h, value, where);
        } else if (!h.component.empty()) {
            LogWarning(where + ": \"" + target->name() + "\" has no component " + h.component);
        } else {
            LogWarning(where + ": no component of \"" + target->name() + "\" has a method \"" + h.method +
                       "\"");
        }
        return;
    }
    const MethodInfo* m = receiver->Type().FindMethod(h.method);
    if (!m) {
        LogWarning(where + ": " + receiver->Type().name + " has no method \"" + h.method + "\"");
        return;
    }
    // A method without an argument gets one null value, so the loop below still runs once.
    std::vector<Json> candidates = m->takesArgument ? Candidates(h, value) : std::vector<Json>{Json()};
    // An empty argument is also the empty text, which a method taking text gets as it is.
    const bool givesNone = candidates.empty();
    if (givesNone) {
        candidates.push_back(Json(std::string()));
    }
    std::string error;
    for (const Json& arg : candidates) {
        // Cleared for each try, so a failed reading doesn't spoil the next one.
        error.clear();
        if (m->isRoutine) {
            // A routine that is made but never resumed has not run, so trying an argument is harmless.
            Routine trial = m->start(*receiver, arg, error);
            // An error or an invalid routine means this argument doesn't suit, and the loop goes
            // on to the next candidate.
            if (error.empty() && trial.Valid()) {
                trial.Reset();
                Engine& engine = Engine::Current();
                // The trial is dropped and the engine starts the routine afresh from the method
                // name and the accepted argument.
                engine.routines().Start(*receiver, h.method, arg, engine.time().frameCount);
                return;
            }
        } else {
            // An empty result means success and ends the search. A method that reports an error
            // may be called again with the next candidate.
            error = m->call(*receiver, arg);
            if (error.empty()) {
                return;
            }
        }
    }
    if (givesNone) {
        LogWarning(where + ": " + receiver->Type().name + "." + h.method +
                   " needs an argument and the handler gives none");
        return;
    }
    // `error` comes from the last candidate, which for a written argument is its plain text form.
    LogWarning(where + ": " + receiver->Type().name + "." + h.method + "(\"" + h.argument + "\"): " + error);
}

} // namespace

void InvokeUiHandlers(const std::vector<UiHandler>& handlers, const Json* value, const std::string& where) {
    // A handler may change the list (or remove the widget): run a copy.
    std::vector<UiHandler> copy = handlers;
    // Because this is a copy, a handler switched on or off by an earlier one keeps its old state
    // until the next call.
    for (const UiHandler& h : copy) {
        if (h.enabled) {
            InvokeOne(h, value, where);
        }
    }
}

// Changes every handler with this method name, whatever its target, and returns how many matched,
// including those already in the wanted state; 0 means the name was not found.
int SetUiHandlersEnabled(std::vector<UiHandler>& handlers, const std::string& method, bool enabled) {
    int count = 0;
    for (UiHandler& h : handlers) {
        if (h.method == method) {
            h.enabled = enabled;
            ++count;
        }
    }
    return count;
}

} // namespace platform
