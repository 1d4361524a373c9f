/*
 * Calls and removals wait in one list with the game time at which they fall due. RunDue first
 * notes the indices of what is due, sorts them by due time and then by order of scheduling, and
 * runs them after that, so an entry added by a call waits for a later RunDue. Cancelled and
 * finished entries are just flagged and erased after the loop, which keeps the noted indices
 * valid.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace platform {

void Scheduler::Invoke(Component& target, const std::string& method, double due, double repeatSeconds) {
    const MethodInfo* m = target.Type().FindMethod(method);
    if (!m || m->isRoutine) {
        LogWarning("delayed call: " + target.Type().name + " has no method \"" + method + "\"" +
                   (m ? " (it is a routine)" : ""));
        return;
    }
    entries_.push_back({target.handle(), method, due, repeatSeconds, nextSeq_++, false, false});
}

void Scheduler::Cancel(Handle target, const std::string& method) {
    for (auto& e : entries_) {
        // Pending removals are passed over: an empty method name cancels the target's calls, not
        // its removal.
        if (!e.removal && e.target == target && (method.empty() || e.method == method)) {
            e.done = true;
        }
    }
}

bool Scheduler::IsInvoking(Handle target, const std::string& method) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.done && !e.removal && e.target == target && (method.empty() || e.method == method);
    });
}

void Scheduler::RemoveAt(Handle object, double due) { entries_.push_back({object, "", due, -1, nextSeq_++, true, false}); }

void Scheduler::RunDue(double now, World& world) {
    std::vector<size_t> due;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].done && entries_[i].due <= now + kTimeSlack) {
            due.push_back(i);
        }
    }
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        const Entry& x = entries_[a];
        const Entry& y = entries_[b];
        return x.due != y.due ? x.due < y.due : x.seq < y.seq;
    });
    for (size_t i : due) {
        // Entries may be appended by the calls below; index, never hold a reference across them.
        if (entries_[i].done) {
            // Cancelled by a call that ran earlier in this loop.
            continue;
        }
        if (entries_[i].removal) {
            entries_[i].done = true;
            if (GameObject* o = world.Resolve(entries_[i].target)) {
                world.Destroy(*o);
            }
            continue;
        }
        Component* c = world.ResolveComponent(entries_[i].target);
        if (!c || c->gameObject().removed()) {
            entries_[i].done = true;
            continue;
        }
        if (entries_[i].repeat > 0) {
            // Moved on before the call, so that a Cancel made by the method itself holds. Adding
            // to the old due time avoids drift: due 1.0 with repeat 0.5 gives 1.5 even if now is
            // 1.02. After a long frame it catches up by one call per RunDue.
            entries_[i].due += entries_[i].repeat;
        } else if (entries_[i].repeat == 0) {
            entries_[i].due = now + 1e-9; // a zero rate fires once a frame, not for ever in one
        } else {
            entries_[i].done = true;
        }
        // Copied, because the call may append entries and move the vector's storage.
        std::string method = entries_[i].method;
        const MethodInfo* m = c->Type().FindMethod(method);
        if (m && m->call) {
            std::string error = m->call(*c, Json());
            if (!error.empty()) {
                LogWarning("delayed call " + c->Type().name + "." + method + ": " + error);
            }
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.done; }),
                   entries_.end());
}

} // namespace platform
