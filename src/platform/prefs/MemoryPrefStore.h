// A PrefStore that lives only as long as the object: for tests, benchmarks and headless runs
// that must leave no trace on disk.
#pragma once

#include "platform/prefs/PrefStore.h"

#include <map>

namespace platform {

class MemoryPrefStore final : public PrefStore {
public:
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, int>> All() const override;

private:
    std::map<std::string, int> values_;
};

} // namespace platform
