#include "platform/web/WebPrefStore.h"

#include "platform/log/Log.h"
#include "platform/reflect/Json.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <emscripten/emscripten.h>

namespace platform {
namespace {

WebPrefStore* g_store = nullptr;

// The page's copy of what IndexedDB held at start, as one JSON object.
std::string ReadPageValues() {
    char* text = reinterpret_cast<char*>(
        EM_ASM_INT({ return allocateUTF8(JSON.stringify(Module.tideway.saves.values())); }));
    if (text == nullptr) {
        return "{}";
    }
    std::string copy(text);
    std::free(text);
    return copy;
}

} // namespace

WebPrefStore::WebPrefStore() {
    const Json values = Json::parse(ReadPageValues(), nullptr, false);
    if (!values.is_object()) {
        LogError("saves: the page handed over no readable values; starting with none");
    } else {
        for (const auto& [key, value] : values.items()) {
            // Only whole numbers in int's range are ours; anything else in the database is
            // left there and not read, so a bad record cannot turn into a wrong value.
            if (value.is_number_integer() && value.get<long long>() >= INT_MIN &&
                value.get<long long>() <= INT_MAX) {
                values_[key] = static_cast<int>(value.get<long long>());
            } else {
                LogWarning("saves: the record \"" + key + "\" holds " + value.dump() +
                           ", not a whole number; ignored");
            }
        }
    }
    if (g_store != nullptr) {
        LogError("saves: a second preference store in one page; the first stops hearing other tabs");
    }
    g_store = this;
}

WebPrefStore::~WebPrefStore() {
    if (g_store == this) {
        g_store = nullptr;
    }
}

int WebPrefStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void WebPrefStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    EM_ASM({ Module.tideway.saves.put(UTF8ToString($0), $1); }, key.c_str(), value);
}

bool WebPrefStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void WebPrefStore::DeleteAll() {
    values_.clear();
    EM_ASM({ Module.tideway.saves.clear(); });
}

std::vector<std::pair<std::string, int>> WebPrefStore::All() const {
    return {values_.begin(), values_.end()};
}

void WebPrefStore::TakeFromOtherTab(const std::string& key, int value) {
    if (g_store != nullptr) {
        g_store->values_[key] = value;
    }
}

void WebPrefStore::ClearedInOtherTab() {
    if (g_store != nullptr) {
        g_store->values_.clear();
    }
}

} // namespace platform

// Called by the page when another tab of the game has committed.
extern "C" {
EMSCRIPTEN_KEEPALIVE void tideway_saves_changed(const char* key, int value) {
    platform::WebPrefStore::TakeFromOtherTab(key, value);
}
EMSCRIPTEN_KEEPALIVE void tideway_saves_cleared() {
    platform::WebPrefStore::ClearedInOtherTab();
}
}
