/*
 * Looks up one text setting by walking a dotted key through nested JSON objects, and logs an error
 * when the path doesn't end at a string.
 */
#include "core/GameSettings.h"

#include "platform/data/Content.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace game {

using namespace platform;

std::string SettingText(const std::string& key, const std::string& consequence) {
    const Content& content = Engine::Current().content();
    if (content.Directory().empty()) {
        return ""; // no data folder is open (a bare engine): there are no settings to read
    }
    const Json* node = &content.Settings();
    // For "store.androidPackage" the first pass finds "store" and moves start to 6; the second
    // sees no further dot and stops. A missing part or a non-object on the way makes node null,
    // which also ends the walk.
    for (size_t start = 0; node;) {
        const size_t dot = key.find('.', start);
        const std::string part = key.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        auto it = node->is_object() ? node->find(part) : node->end();
        node = node->is_object() && it != node->end() ? &*it : nullptr;
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    if (node && node->is_string()) {
        return node->get<std::string>();
    }
    LogError(content.Directory() + "/settings.json: " + key + ": expected text" +
             (node ? ", got " + node->dump() : std::string(", found none")) + "; " + consequence);
    return "";
}

} // namespace game
