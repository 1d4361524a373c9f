// Runs the timed routines of every behaviour: resumes those whose wait is over, ends those
// whose object was deactivated or removed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/Json.h"
#include "platform/scene/Handle.h"
#include "platform/time/Routine.h"

namespace platform {

class Component;
class World;

class RoutineRunner {
public:
    // Starts the registered routine `name` of `owner` and runs it to its first wait.
    bool Start(Component& owner, const std::string& name, const Json& argument, int64_t frame);
    void Stop(Handle owner, const std::string& name); // empty name: all of the owner
    // Waits in game time, for the next frame or for a condition (frame step 7).
    void ResumeDue(double now, int64_t frame, World& world);
    // Waits for the end of the frame (after drawing).
    void ResumeEndOfFrame(World& world);
    void Clear();
    size_t RunningCount() const;
    bool IsRunning(Handle owner, const std::string& name) const;

private:
    struct Entry {
        Handle owner;
        std::string name;
        Routine routine;
        int64_t frame = 0;  // frame in which its current wait began
        uint64_t pass = 0;  // resume pass in which its current wait began
        bool dead = false;
    };
    void Step(Entry& e, World& world, int64_t frame);
    bool OwnerRunnable(const Entry& e, World& world) const;
    void Sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t pass_ = 0;
    int depth_ = 0; // resumes in progress; entries are only freed when none is
};

} // namespace platform
