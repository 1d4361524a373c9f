// Delayed calls by method name, and delayed removals, in game time. Calls still run when
// their behaviour is disabled; they are dropped once its object is removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Handle.h"

namespace platform {

class Component;
class World;

class Scheduler {
public:
    // `repeatSeconds` < 0: once. Unknown method names are logged and nothing is scheduled.
    void Invoke(Component& target, const std::string& method, double due, double repeatSeconds);
    void Cancel(Handle target, const std::string& method); // empty method: all of the target
    bool IsInvoking(Handle target, const std::string& method) const;
    void RemoveAt(Handle object, double due);
    // Runs what is due at game time `now`, oldest due first. Calls scheduled while this runs
    // wait for the next frame.
    void RunDue(double now, World& world);
    void Clear() { entries_.clear(); }
    size_t PendingCount() const { return entries_.size(); }

private:
    struct Entry {
        Handle target; // component, or the object for removals
        std::string method;
        double due = 0;
        double repeat = -1;
        uint64_t seq = 0;
        bool removal = false;
        bool done = false;
    };
    std::vector<Entry> entries_;
    uint64_t nextSeq_ = 0;
};

} // namespace platform
