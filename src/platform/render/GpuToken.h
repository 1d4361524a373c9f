// Identity of a CPU-side resource (mesh, texture) for the renderer's GPU caches. Each object
// gets an id that is never reused; copies get new ids. Assigning a whole new value to the
// object (`*mesh = Primitives::Box()`) keeps the id but counts as a change, whatever version
// the new value brings. When the object goes away its id is queued, and a GPU backend that
// listens frees what it uploaded for it on its next frame.
// Holding one keeps the owner an aggregate (no constructors of its own needed).
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

class GpuToken {
public:
    GpuToken() : id_(Next()) {}
    GpuToken(const GpuToken&) : id_(Next()) {}
    GpuToken(GpuToken&&) noexcept : id_(Next()) {}
    GpuToken& operator=(const GpuToken&) { // keeps its own identity; the content changed
        ++assignments_;
        return *this;
    }
    GpuToken& operator=(GpuToken&&) noexcept {
        ++assignments_;
        return *this;
    }
    ~GpuToken() { Released(id_); }

    uint64_t id() const { return id_; }
    // How often the owner was assigned a new value: GPU caches compare it with the version.
    uint32_t assignments() const { return assignments_; }

    // For GPU backends: start or stop collecting released ids (counted, so several may listen).
    static void Listen(bool on);
    // Ids released since the last call (empty when nobody listens).
    static std::vector<uint64_t> TakeReleased();

private:
    static uint64_t Next();
    static void Released(uint64_t id);
    uint64_t id_;
    uint32_t assignments_ = 0;
};

} // namespace platform
