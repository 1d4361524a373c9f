// The build's addresses and identifiers (settings.json: the privacy and terms pages, the
// store links), read where they are used so that a wrong entry is reported with the file, the
// key and what the player then misses.
#pragma once

#include <string>

namespace game {

// The text under `key`; a dotted key ("store.androidPackage") reaches into objects. Missing or
// not text: "" and an error that names settings.json, the key and `consequence`.
std::string SettingText(const std::string& key, const std::string& consequence);

} // namespace game
