/*
 * Answers each call from one std::map: reads go through find and count, so asking for an unknown
 * key never inserts it, and the map's order gives All() the key-sorted list PrefStore promises.
 */
#include "platform/prefs/MemoryPrefStore.h"

namespace platform {

int MemoryPrefStore::GetInt(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void MemoryPrefStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
}

bool MemoryPrefStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void MemoryPrefStore::DeleteAll() {
    values_.clear();
}

std::vector<std::pair<std::string, int>> MemoryPrefStore::All() const {
    return {values_.begin(), values_.end()};
}

} // namespace platform
