// Handles name scene objects and components without owning them. Index plus generation:
// a handle to something removed is detectably stale, so late callbacks are dropped, not crashes.
// Generations come from one process-wide counter, so a handle from an earlier engine never
// matches an object of a later one either.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

struct Handle {
    uint32_t index = 0; // 0 means none
    uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    bool operator==(const Handle&) const = default;
    uint64_t Key() const { return (uint64_t(index) << 32) | generation; }
};

} // namespace platform

template <>
struct std::hash<platform::Handle> {
    size_t operator()(const platform::Handle& h) const noexcept { return std::hash<uint64_t>()(h.Key()); }
};
