// The game's data folder: scenes, templates, settings and the project file that lists the
// scenes of the build and the layer names. Found from --data-dir, then beside the
// executable (or a few folders up, for builds in the source tree), then in the install
// beside the executable (../share/tideway/content), then the system install paths, and
// last the source tree the program was built from; a folder counts only if it holds the
// marker file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/reflect/Json.h"

namespace platform {

class Content {
public:
    static constexpr const char* kMarkerFile = "tideway-content";

    static std::optional<std::string> Locate(const std::string& explicitDir, const std::string& executablePath);

    // Knows the built-in layers before any project file is read.
    Content();

    // Reads project.json and settings.json; false (logged) if the folder is not usable.
    bool Open(const std::string& directory);
    const std::string& Directory() const { return directory_; }

    static constexpr uintmax_t kMaxFileBytes = 16u << 20;

    // Reads a file below the data folder; nullopt with `error` set when it cannot (or when it
    // is larger than kMaxFileBytes).
    std::optional<std::string> ReadText(const std::string& relativePath, std::string& error) const;
    // Parses a JSON file; syntax errors name the file, line and column.
    std::optional<Json> ReadJson(const std::string& relativePath, std::string& error) const;
    // Reads a JSON object of entries by name ({"A": {…}, "B": {…}}) and hands each to
    // `use`, which returns false with `error` set to refuse it. Every refusal, and a file that
    // is missing, broken or not such an object, is logged naming the file and the entry (as
    // `kind` "name"); the other entries are still used. True when nothing was refused.
    bool ForEachEntry(const std::string& relativePath, const std::string& kind,
                      const std::function<bool(const std::string& name, const Json& entry, std::string& error)>& use) const;

    bool HasScene(const std::string& name) const;
    // Listed in the project and its file is there: the build can enter it (a listed scene
    // whose file has not been written yet does not count).
    bool SceneExists(const std::string& name) const;
    const std::vector<std::string>& SceneNames() const { return scenes_; }
    const std::string& StartScene() const { return startScene_; }
    // Where a request for a scene that does not exist leads instead ("" for nowhere).
    const std::string& FallbackScene() const { return fallbackScene_; }
    // Layer index for a name, -1 when unknown; names come from the project file.
    int LayerIndex(const std::string& name) const;
    std::string LayerName(int index) const;
    const Json& Settings() const { return settings_; }

    // Lets tests and tools use content without a project file.
    void AddScene(const std::string& name) { scenes_.push_back(name); }

private:
    std::string directory_;
    std::vector<std::string> scenes_;
    std::string startScene_;
    std::string fallbackScene_;
    std::vector<std::string> layers_;
    Json settings_ = Json::object();
};

} // namespace platform
