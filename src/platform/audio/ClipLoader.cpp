/*
 * Gathers the readable files under a folder, sorts them, then reads each one and registers it by
 * its stem. ReaderFor serves both passes: first as the filter, then to pick the function that
 * reads the file. Folder errors are logged and whatever was found is still loaded.
 */
#include "platform/audio/ClipLoader.h"

#include "platform/assets/Assets.h"
#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <vector>

namespace platform {
namespace {

using ClipReader = std::shared_ptr<AudioClip> (*)(const std::string& path, const std::string& name);

struct ClipFormat {
    const char* extension; // lower case
    ClipReader read;
};

constexpr ClipFormat kFormats[] = {
    {".ogg", AudioClip::FromOggFile},
    {".wav", AudioClip::FromWavFile},
};

ClipReader ReaderFor(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // Makes "Horn.OGG" match ".ogg". The parameter is unsigned char because tolower is undefined
    // for negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const ClipFormat& f : kFormats) {
        if (ext == f.extension) {
            return f.read;
        }
    }
    return nullptr;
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
    // The error_code overloads keep a file system error from throwing; it ends the walk instead,
    // and the files gathered so far go on to be loaded.
    for (fs::recursive_directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && ReaderFor(it->path())) {
            files.push_back(it->path());
        }
    }
    if (ec) {
        LogError("clip folder " + directory + ": " + ec.message() + "; some clips may be missing");
    }
    // Sorted, so that which of two same-named files wins does not depend on the file system.
    std::sort(files.begin(), files.end());
    // Keyed by stem alone, so files clash across subfolders and extensions: of horn.ogg and
    // horn.wav in one folder, the first sorted, horn.ogg, wins.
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
        // A reader that returns null adds nothing to the registry or the count.
        if (auto clip = ReaderFor(file)(file.string(), name)) {
            AssetRegistry<AudioClip>::Global().Add(name, std::move(clip));
            ++count;
        }
    }
    return count;
}

} // namespace platform
