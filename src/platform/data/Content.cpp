/*
 * Finds the game's data folder, opens it and serves its files as text or JSON. Locate only returns
 * a path; Open stores it and reads project.json for the scenes and layers, and the later reads are
 * relative to that stored folder. ReadText is the single way to a file's contents: ReadJson parses
 * what it returns, and ForEachEntry and Open build on ReadJson. Reads hand their error text to the
 * caller, while Open and ForEachEntry log it and return false.
 */
#include "platform/data/Content.h"

#include "platform/data/SceneLoader.h"
#include "platform/log/Log.h"
#include "platform/reflect/JsonParse.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform {
namespace fs = std::filesystem;

namespace {
// Asks for the marker file, so an unrelated folder that happens to be called "content" is passed
// over.
bool IsContentDir(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p / Content::kMarkerFile, ec);
}

// "line L, column C" of a byte offset, for syntax errors a person can find.
std::string Position(const std::string& text, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A layer's index is its position. The empty string holds slot 3 open, which keeps Water at 4 and
// UI at 5.
const std::vector<std::string> kDefaultLayers = {"Default", "TransparentFX", "Ignore Raycast",
                                                 "",        "Water",         "UI"};
} // namespace

Content::Content() : layers_(kDefaultLayers) {}

std::optional<std::string> Content::Locate(const std::string& explicitDir,
                                           const std::string& executablePath) {
    if (!explicitDir.empty()) {
        if (IsContentDir(explicitDir)) {
            return fs::absolute(explicitDir).lexically_normal().string();
        }
        // A wrong explicit folder ends the search, so the game does not quietly run with other
        // content than was asked for.
        LogError("--data-dir " + explicitDir + " has no " + kMarkerFile + " file");
        return std::nullopt;
    }
    std::error_code ec;
    fs::path exe = fs::weakly_canonical(fs::path(executablePath), ec);
    fs::path dir = exe.parent_path();
    // For /p/bin/tideway this tries /p/bin/content, /p/content, /p/share/tideway/content and then
    // /content.
    for (int up = 0; up < 4 && !dir.empty(); ++up) {
        if (IsContentDir(dir / "content")) {
            return (dir / "content").string();
        }
        // An install into any prefix (PREFIX/bin/tideway, PREFIX/share/tideway/content) is
        // tried before the walk climbs on, so that an install inside a source tree still
        // plays its own content.
        if (up == 1 && IsContentDir(dir / "share" / "tideway" / "content")) {
            return (dir / "share" / "tideway" / "content").string();
        }
        // The root is its own parent, so climbing on would only repeat it.
        if (dir == dir.parent_path()) {
            break;
        }
        dir = dir.parent_path();
    }
    for (const char* installed : {"/usr/local/share/tideway/content", "/usr/share/tideway/content"}) {
        if (IsContentDir(installed)) {
            return std::string(installed);
        }
    }
#ifdef TIDEWAY_SOURCE_CONTENT
    if (IsContentDir(TIDEWAY_SOURCE_CONTENT)) {
        return std::string(TIDEWAY_SOURCE_CONTENT);
    }
#endif
    return std::nullopt;
}

std::optional<std::string> Content::ReadText(const std::string& relativePath, std::string& error) const {
    // The test below compares whole path components: "a..b" is allowed, but "scenes/../x.json" is
    // refused even though it would stay inside.
    fs::path rel(relativePath);
    // Names come from data and the driver: nothing may climb out of the data folder.
    if (rel.is_absolute() ||
        std::any_of(rel.begin(), rel.end(), [](const fs::path& p) { return p == ".."; })) {
        error = relativePath + ": not a path inside the data folder";
        return std::nullopt;
    }
    fs::path full = fs::path(directory_) / rel;
    // Binary mode keeps the bytes as stored, so the parser's offsets fit the text Position counts
    // through.
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        error = full.string() + ": cannot be read";
        return std::nullopt;
    }
    // Content files are text of a few hundred kilobytes; anything this big is not one of them.
    std::error_code sizeError;
    // Refuses the file before any of it is read into memory. If the size cannot be found, the read
    // goes ahead.
    if (const auto size = fs::file_size(full, sizeError); !sizeError && size > kMaxFileBytes) {
        error = full.string() + ": " + std::to_string(size) + " bytes, more than a content file may hold (" +
                std::to_string(kMaxFileBytes) + ")";
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<Json> Content::ReadJson(const std::string& relativePath, std::string& error) const {
    auto text = ReadText(relativePath, error);
    if (!text) {
        return std::nullopt;
    }
    JsonParseError parseError;
    auto value = ParseJson(*text, parseError);
    if (!value) {
        const std::string file = (fs::path(directory_) / relativePath).string();
        error = parseError.byte == 0
                    ? file + ": " + (parseError.path.empty() ? "the document" : parseError.path) + ": " +
                          parseError.message
                    : file + ": syntax error at " + Position(*text, parseError.byte - 1) + ": " + parseError.message;
    }
    return value;
}

bool Content::ForEachEntry(
    const std::string& relativePath, const std::string& kind,
    const std::function<bool(const std::string& name, const Json& entry, std::string& error)>& use) const {
    std::string error;
    auto doc = ReadJson(relativePath, error);
    if (!doc) {
        LogError(error);
        return false;
    }
    const std::string file = (fs::path(directory_) / relativePath).string();
    if (!doc->is_object()) {
        LogError(file + ": expected an object of " + kind + "s by name");
        return false;
    }
    bool ok = true;
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        // Cleared each time so that one entry's message cannot appear under another's name.
        error.clear();
        if (!use(it.key(), *it, error)) {
            LogError(file + ": " + kind + " \"" + it.key() + "\": " + error);
            // The loop goes on after a failure, so one run logs every bad entry. An empty object
            // counts as success.
            ok = false;
        }
    }
    return ok;
}

bool Content::Open(const std::string& directory) {
    // Set before anything is read, because ReadJson builds its paths from it.
    directory_ = directory;
    // Scenes, layers and scene names are reset first, so a failed Open does not leave those of an
    // earlier folder behind.
    scenes_.clear();
    layers_ = kDefaultLayers;
    startScene_.clear();
    fallbackScene_.clear();
    std::string error;
    auto project = ReadJson("project.json", error);
    if (!project) {
        LogError(error);
        return false;
    }
    const std::string where = (fs::path(directory_) / "project.json").string();
    if (!project->is_object()) {
        LogError(where + ": expected an object");
        return false;
    }
    // From here on a problem is logged and remembered but does not stop the reading, so the valid
    // parts are still taken over.
    bool ok = true;
    if (auto it = project->find("scenes"); it != project->end() && it->is_array()) {
        for (const auto& s : *it) {
            if (s.is_string()) {
                scenes_.push_back(s.get<std::string>());
            } else {
                LogError(where + ": scenes: expected scene names, got " + s.dump());
                ok = false;
            }
        }
    } else {
        LogError(where + ": scenes: expected an array of scene names");
        ok = false;
    }
    // Without a usable startScene the first listed scene is taken, and nothing is logged.
    if (auto it = project->find("startScene"); it != project->end() && it->is_string()) {
        startScene_ = it->get<std::string>();
    } else if (!scenes_.empty()) {
        startScene_ = scenes_.front();
    }
    if (auto it = project->find("fallbackScene"); it != project->end()) {
        if (it->is_string()) {
            fallbackScene_ = it->get<std::string>();
        } else {
            LogError(where + ": fallbackScene: expected a scene name");
            ok = false;
        }
    }
    if (auto it = project->find("layers"); it != project->end()) {
        // The list is taken whole or not at all: one entry that is not a string leaves the default
        // layers in place, since skipping it would shift every later index.
        if (it->is_array() && it->size() <= 32 &&
            std::all_of(it->begin(), it->end(), [](const Json& j) { return j.is_string(); })) {
            layers_ = it->get<std::vector<std::string>>();
        } else {
            LogError(where + ": layers: expected up to 32 layer names");
            ok = false;
        }
    }
    std::error_code ec;
    // The file is optional, and a faulty one is logged without changing the result of Open.
    if (fs::exists(fs::path(directory_) / "settings.json", ec)) {
        auto settings = ReadJson("settings.json", error);
        if (settings && settings->is_object()) {
            settings_ = *settings;
        } else {
            LogError(settings ? directory_ + "/settings.json: expected an object" : error);
        }
    }
    return ok;
}

bool Content::HasScene(const std::string& name) const {
    return std::find(scenes_.begin(), scenes_.end(), name) != scenes_.end();
}

bool Content::SceneExists(const std::string& name) const {
    // The name must be listed and valid before it becomes part of a path; a listed scene whose
    // file is missing gives false.
    if (!HasScene(name) || !IsValidContentName(name)) {
        return false;
    }
    std::error_code ec;
    return fs::is_regular_file(fs::path(directory_) / "scenes" / (name + ".json"), ec);
}

int Content::LayerIndex(const std::string& name) const {
    // Empty names mark unused slots, so they must not be found as a layer. Of two equal names the
    // lower index wins.
    if (name.empty()) {
        return -1;
    }
    auto it = std::find(layers_.begin(), layers_.end(), name);
    return it == layers_.end() ? -1 : static_cast<int>(it - layers_.begin());
}

std::string Content::LayerName(int index) const {
    // An index out of range gives the same empty string as an unused slot.
    return index >= 0 && index < static_cast<int>(layers_.size()) ? layers_[index] : std::string();
}

} // namespace platform
