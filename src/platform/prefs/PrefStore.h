// The persistent store of integer preferences (coins, locks, progress, settings).
// Every write is committed before it returns: a value once written survives a crash.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

class PrefStore {
public:
    virtual ~PrefStore() = default;

    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteAll() = 0;
    // Every key and value, sorted by key.
    virtual std::vector<std::pair<std::string, int>> All() const = 0;
    // Why the latest change is not on disk, in words for the player ("the disk is full");
    // "" when it is, or when the store keeps nothing on disk.
    virtual std::string SaveProblem() const { return {}; }
};

} // namespace platform
