// How callers keep a manager: the handle reads as unset once the service that built the
// manager is gone, or when that service is not the current engine's. A handle kept in a
// static therefore never reaches into an engine that has already been torn down.
#pragma once

#include <memory>
#include <utility>

namespace platform::ads {

class AdManager;

class AdManagerHandle {
public:
    AdManagerHandle() = default;
    explicit AdManagerHandle(std::weak_ptr<AdManager> manager) : manager_(std::move(manager)) {}

    AdManager* get() const;
    AdManager* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void Reset() { manager_.reset(); }

private:
    std::weak_ptr<AdManager> manager_;
};

} // namespace platform::ads
