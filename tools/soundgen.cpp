// Build-time tool: synthesises every sound of the game into WAV files, so the game loads
// them at start-up instead of computing them on every launch.
//
//   soundgen OUTDIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "WavFile.h"
#include "core/sounds/GameSounds.h"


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
        const std::string path = outDir + "/" + clip.name + ".wav";
        if (!tools::WriteWav(path, clip.sampleRate, clip.channels, clip.samples)) {
            std::cerr << "soundgen: cannot write " << path << "\n";
            return 1;
        }
        ++written;
    }
    std::cout << "soundgen: " << written << " sounds in " << outDir << "\n";
    return 0;
}
