#include "platform/audio/ClipLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

namespace platform {
namespace {

bool IsWav(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".wav";
}

} // namespace

int LoadClipsFrom(const std::string& directory) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) {
        LogError("clip folder " + directory + " does not exist; no clips loaded from it");
        return 0;
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsWav(it->path())) {
            files.push_back(it->path());
        }
    }
    if (ec) {
        LogError("clip folder " + directory + ": " + ec.message() + "; some clips may be missing");
    }
    // Sorted, so that which of two same-named files wins does not depend on the file system.
    std::sort(files.begin(), files.end());
    std::map<std::string, fs::path> seen;
    int count = 0;
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        if (auto it = seen.find(name); it != seen.end()) {
            LogWarning(file.string() + ": another clip is already named \"" + name + "\" (" +
                       it->second.string() + "); keeping that one");
            continue;
        }
        seen[name] = file;
        if (auto clip = AudioClip::FromWavFile(file.string(), name)) {
            AssetRegistry<AudioClip>::Global().Add(name, std::move(clip));
            ++count;
        }
    }
    return count;
}

} // namespace platform
