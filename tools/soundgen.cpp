// Build-time tool: synthesises every sound of the game into WAV files, so the game loads
// them at start-up instead of computing them on every launch.
//
//   soundgen OUTDIR
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "core/sounds/GameSounds.h"

namespace {

bool WriteWav(const std::string& path, const game::SynthClip& clip) {
    const std::string tmp = path + ".tmp";
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    const auto channels = static_cast<uint16_t>(clip.channels);
    out.write("RIFF", 4);
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(channels);
    put32(static_cast<uint32_t>(clip.sampleRate));
    put32(static_cast<uint32_t>(clip.sampleRate * 2 * channels));
    put16(static_cast<uint16_t>(2 * channels));
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    out.write(reinterpret_cast<const char*>(clip.samples.data()), dataBytes);
    out.close();
    if (!out) {
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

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
        const std::string path = outDir + "/" + clip.name + ".wav";
        if (!WriteWav(path, clip)) {
            std::cerr << "soundgen: cannot write " << path << "\n";
            return 1;
        }
        ++written;
    }
    std::cout << "soundgen: " << written << " sounds in " << outDir << "\n";
    return 0;
}
