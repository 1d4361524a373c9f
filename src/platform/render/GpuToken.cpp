/*
 * Hands out ids from an atomic counter and, while a backend listens, queues the ids of destroyed
 * tokens under a mutex until TakeReleased empties the queue.
 */
#include "platform/render/GpuToken.h"

#include <atomic>
#include <mutex>

namespace platform {
namespace {
std::atomic<uint64_t> g_next{1};
std::atomic<int> g_listeners{0};
std::mutex g_mutex;
std::vector<uint64_t>& ReleasedIds() {
    static std::vector<uint64_t>* ids = new std::vector<uint64_t>(); // outlives static destructors
    return *ids;
}
} // namespace

// Relaxed order is enough, since only uniqueness matters.
uint64_t GpuToken::Next() { return g_next.fetch_add(1, std::memory_order_relaxed); }

void GpuToken::Released(uint64_t id) {
    if (g_listeners.load(std::memory_order_relaxed) <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    ReleasedIds().push_back(id);
}

void GpuToken::Listen(bool on) {
    int now = g_listeners.fetch_add(on ? 1 : -1) + (on ? 1 : -1);
    // When the last listener leaves, ids still queued are dropped, as nobody would collect them.
    if (now <= 0) {
        std::lock_guard<std::mutex> lock(g_mutex);
        ReleasedIds().clear();
    }
}

std::vector<uint64_t> GpuToken::TakeReleased() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<uint64_t> out;
    out.swap(ReleasedIds());
    return out;
}

} // namespace platform
