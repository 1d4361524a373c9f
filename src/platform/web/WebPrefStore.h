// The preference store in a browser: the values live in IndexedDB, one record per key. The
// page reads them all before the game starts; each SetInt is committed in a transaction of its
// own before the next frame, so a reload or a closed tab keeps every value once written. Tabs
// of the same game tell each other their commits, so a second tab neither shows stale coins
// nor writes them back over newer ones.
#pragma once

#include "platform/prefs/PrefStore.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class WebPrefStore final : public PrefStore {
public:
    // Takes the values the page has read; at most one store per page.
    WebPrefStore();
    ~WebPrefStore() override;
    WebPrefStore(const WebPrefStore&) = delete;
    WebPrefStore& operator=(const WebPrefStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteAll() override;
    std::vector<std::pair<std::string, int>> All() const override;

    // A commit made in another tab; taken as it stands, not written again.
    static void TakeFromOtherTab(const std::string& key, int value);
    static void ClearedInOtherTab();

private:
    std::map<std::string, int> values_;
};

} // namespace platform
