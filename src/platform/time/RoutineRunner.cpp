/*
 * Keeps started routines in a list and resumes them in two passes: ResumeDue for waits on time,
 * the next frame or a condition, ResumeEndOfFrame for the rest. Each entry carries the frame and
 * pass in which its wait began, and the passes compare these stamps so as not to resume it too
 * early. Ending a routine marks its entry dead; Sweep frees dead entries once no resume is in
 * progress, as a routine may stop itself or start others while it runs.
 */
#include "platform/time/RoutineRunner.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/time/Time.h"

namespace platform {

bool RoutineRunner::Start(Component& owner, const std::string& name, const Json& argument, int64_t frame) {
    const MethodInfo* m = owner.Type().FindMethod(name);
    if (!m || !m->isRoutine) {
        LogWarning("StartCoroutine: " + owner.Type().name + " has no routine \"" + name + "\"");
        return false;
    }
    if (!owner.gameObject().activeInHierarchy() || owner.gameObject().removed()) {
        LogWarning("StartCoroutine(\"" + name + "\"): object " + owner.gameObject().name() + " is inactive");
        return false;
    }
    std::string error;
    Routine routine = m->start(owner, argument, error);
    if (!error.empty() || !routine.Valid()) {
        LogWarning("StartCoroutine " + owner.Type().name + "." + name + ": " + error);
        return false;
    }
    auto entry = std::make_unique<Entry>();
    entry->owner = owner.handle();
    entry->name = name;
    entry->routine = std::move(routine);
    Entry* e = entry.get();
    // Listed before it first runs, so that it can stop itself or be stopped by what it calls.
    entries_.push_back(std::move(entry));
    // While the depth is above 0 a nested Start or Clear frees nothing, so the coroutine now
    // executing is not destroyed under itself.
    ++depth_;
    e->routine.Resume();
    --depth_;
    // A thrown exception also leaves the coroutine done, so Failed is tested first or the error
    // would go unlogged.
    if (e->routine.Failed()) {
        LogError("routine " + owner.Type().name + "." + name + " threw");
        e->dead = true;
    } else if (e->routine.Done()) {
        e->dead = true;
    }
    e->frame = frame;
    e->pass = pass_;
    if (depth_ == 0) {
        Sweep();
    }
    return true;
}

void RoutineRunner::Stop(Handle owner, const std::string& name) {
    for (auto& e : entries_) {
        if (e->owner == owner && (name.empty() || e->name == name)) {
            // A routine that stops itself still runs on to its next wait; the mark then keeps the
            // passes from resuming it.
            e->dead = true;
        }
    }
}

bool RoutineRunner::OwnerRunnable(const Entry& e, World& world) const {
    Component* c = world.ResolveComponent(e.owner);
    return c && c->gameObject().activeInHierarchy() && !c->gameObject().removed();
}

void RoutineRunner::Step(Entry& e, World& world, int64_t frame) {
    ++depth_;
    e.routine.Resume();
    --depth_;
    if (e.routine.Failed()) {
        LogError("routine \"" + e.name + "\" threw and was ended");
        e.dead = true;
    } else if (e.routine.Done()) {
        e.dead = true;
    }
    e.frame = frame;
    e.pass = pass_;
}

void RoutineRunner::ResumeDue(double now, int64_t frame, World& world) {
    ++pass_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.dead) {
            continue;
        }
        if (!OwnerRunnable(e, world)) {
            e.dead = true;
            continue;
        }
        // A wait stamped with frame 7 is first looked at in frame 8, so even WaitForSeconds(0)
        // costs a frame.
        if (e.frame >= frame) {
            continue; // began waiting this frame
        }
        const RoutineWait& w = e.routine.Wait();
        bool ready = false;
        switch (w.kind) {
        case RoutineWait::Kind::Seconds:
            // With a goal of 3.0, a clock at 2.9999995 already counts as due.
            ready = now + kTimeSlack >= w.until;
            break;
        case RoutineWait::Kind::NextFrame:
        case RoutineWait::Kind::None:
            // Resume clears the wait first, so None means the routine suspended without naming
            // one.
            ready = true;
            break;
        case RoutineWait::Kind::Until:
            ready = !w.condition || w.condition();
            break;
        case RoutineWait::Kind::EndOfFrame:
            break;
        }
        if (ready) {
            Step(e, world, frame);
        }
    }
    Sweep();
}

void RoutineRunner::ResumeEndOfFrame(World& world) {
    ++pass_;
    const uint64_t thisPass = pass_;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        // A routine that began this wait in the preceding ResumeDue has a lower pass number and is
        // resumed here; one started during this pass has the current number and is left for the
        // next.
        if (e.dead || e.pass >= thisPass || e.routine.Wait().kind != RoutineWait::Kind::EndOfFrame) {
            continue;
        }
        if (!OwnerRunnable(e, world)) {
            e.dead = true;
            continue;
        }
        // The old frame stamp stays, so a NextFrame asked for here is ready in the next frame's
        // ResumeDue.
        Step(e, world, e.frame);
        e.pass = thisPass;
    }
    Sweep();
}

void RoutineRunner::Sweep() {
    if (depth_ != 0) {
        return;
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }),
                   entries_.end());
}

void RoutineRunner::Clear() {
    for (auto& e : entries_) {
        // Marked, not erased outright, since a routine may be the caller; the outermost pass then
        // sweeps.
        e->dead = true;
    }
    Sweep();
}

size_t RoutineRunner::RunningCount() const {
    return std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; });
}

bool RoutineRunner::IsRunning(Handle owner, const std::string& name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& e) { return !e->dead && e->owner == owner && e->name == name; });
}

} // namespace platform
