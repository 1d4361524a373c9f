// Build-time tool: synthesises every sound of the game into Ogg Vorbis files, so the game loads
// them at start-up instead of computing them on every launch.
//
//   soundgen OUTDIR
#include "OggVorbisEncoder.h"
#include "core/sounds/GameSounds.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// The loops (music, sea, engine) play for minutes under everything else, where coding noise
// would be heard; the effects are short and busy enough to hide it at a lower quality.
constexpr float kLoopQuality = 0.4f;
constexpr float kEffectQuality = 0.2f;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: soundgen OUTDIR\n";
        return 2;
    }
    const std::string outDir = argv[1];
    std::filesystem::create_directories(outDir);
    int written = 0;
    for (const auto& clip : game::MakeGameSounds()) {
        if (clip.samples.empty()) {
            std::cerr << "soundgen: " << clip.name << " came out empty\n";
            return 1;
        }
        const std::string path = outDir + "/" + clip.name + ".ogg";
        const float quality = clip.loop ? kLoopQuality : kEffectQuality;
        if (!tools::WriteOggVorbis(path, clip.sampleRate, clip.channels, clip.samples, quality)) {
            std::cerr << "soundgen: cannot write " << path << "\n";
            return 1;
        }
        // An older build's WAV of this clip would otherwise ship too, as a duplicate name.
        std::filesystem::remove(outDir + "/" + clip.name + ".wav");
        ++written;
    }
    std::cout << "soundgen: " << written << " sounds in " << outDir << "\n";
    return 0;
}
