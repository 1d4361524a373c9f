// Fills the clip registry from a folder of Ogg Vorbis and WAV files at start-up (the sounds made
// at build time live in one). Each clip is named after its file without the extension, so a
// field naming "horn" finds sounds/horn.ogg (or sounds/horn.wav).
#pragma once

#include <string>

namespace platform {

// Registers every .ogg and .wav file under `directory` (subfolders included) in
// AssetRegistry<AudioClip>::Global(), replacing clips of the same name. Files that are not
// usable clips are logged and skipped. Returns how many clips were registered.
int LoadClipsFrom(const std::string& directory);

} // namespace platform
