// Build-time tool: turns the captain's subtitle lines (the game manager's data in the
// start-up scene) into one voice clip per speech with espeak-ng. Each line gets a 4-second
// slot, as long as the subtitle stays on screen. Without espeak-ng it warns and writes
// silent clips of the right length, so the build and the game work the same either way.
//
//   voicegen SCENE.json OUTDIR
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "OggVorbisEncoder.h"

extern char** environ;

namespace {

constexpr int kRate = 22050;         // espeak-ng's own rate
constexpr double kSlotSeconds = 4.0; // one subtitle line
constexpr double kMaxSpeech = 3.7;   // leaves a breath before the next line
// A synthetic voice has little above a few kHz, so a low quality keeps it clear.
constexpr float kVoiceQuality = 0.0f;

struct Pcm {
    int rate = kRate;
    std::vector<int16_t> samples;
};

bool ReadWav(const std::string& path, Pcm& out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    int channels = 1, bits = 16;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = u32(at + 4);
        size_t body = at + 8;
        // espeak-ng writes 0xffffffff sizes when it streams; the data then runs to the end.
        size_t avail = bytes.size() - body;
        size_t len = size > avail ? avail : size;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && len >= 16) {
            channels = u16(body + 2);
            out.rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (bits != 16 || channels < 1) {
                return false;
            }
            size_t frames = len / (2 * channels);
            out.samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                int16_t s;
                std::memcpy(&s, bytes.data() + body + i * 2 * channels, 2);
                out.samples[i] = s;
            }
            return true;
        }
        at = body + len + (len & 1);
    }
    return false;
}


// Runs espeak-ng with an argument vector (the text never passes through a shell).
bool Speak(const std::string& text, int wordsPerMinute, const std::string& wavPath) {
    std::vector<std::string> args = {"espeak-ng", "-v", "en-gb+m3", "-p", "32", "-s", std::to_string(wordsPerMinute),
                                     "-w", wavPath, "--", text};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) {
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One line's speech, quickened until it fits its slot.
Pcm SpeakLine(const std::string& text, const std::string& scratch, bool& espeakWorks) {
    Pcm line;
    if (!espeakWorks) {
        return line;
    }
    for (int wpm : {150, 170, 195, 225, 260}) {
        Pcm attempt;
        if (!Speak(text, wpm, scratch) || !ReadWav(scratch, attempt)) {
            espeakWorks = false;
            return line;
        }
        line = attempt;
        if (attempt.samples.size() <= static_cast<size_t>(kMaxSpeech * attempt.rate)) {
            break;
        }
    }
    line.samples.resize(std::min(line.samples.size(), static_cast<size_t>(kMaxSpeech * line.rate)));
    return line;
}

Pcm Speech(const std::vector<std::string>& lines, const std::string& scratch, bool& espeakWorks) {
    Pcm speech;
    size_t slot = static_cast<size_t>(kSlotSeconds * kRate);
    for (const auto& text : lines) {
        if (text.empty()) {
            continue;
        }
        Pcm line = SpeakLine(text, scratch, espeakWorks);
        size_t start = speech.samples.size();
        speech.samples.resize(start + slot, 0);
        if (line.rate == kRate) {
            for (size_t i = 0; i < line.samples.size() && i < slot; ++i) {
                // A short fade at the cut keeps a clipped last word from clicking.
                double fade = std::min(1.0, (line.samples.size() - i) / 200.0);
                speech.samples[start + i] = static_cast<int16_t>(line.samples[i] * fade);
            }
        }
    }
    return speech;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: voicegen SCENE.json OUTDIR\n";
        return 2;
    }
    nlohmann::json scene;
    try {
        std::ifstream in(argv[1]);
        scene = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        std::cerr << "voicegen: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    // The lines sit on a GameManager somewhere in the file: a scene's objects or a template's
    // object tree, at any depth.
    const nlohmann::json* speeches = nullptr;
    std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& object) {
        if (!object.is_object()) {
            return;
        }
        if (auto components = object.find("components"); components != object.end() && components->is_array()) {
            for (const auto& component : *components) {
                auto type = component.find("type");
                auto text = component.find("captainVoiceText");
                if (type != component.end() && *type == "GameManager" && text != component.end()) {
                    speeches = &*text;
                }
            }
        }
        for (const char* key : {"objects", "children"}) {
            if (auto list = object.find(key); list != object.end() && list->is_array()) {
                for (const auto& child : *list) {
                    visit(child);
                }
            }
        }
    };
    visit(scene);
    if (!speeches || !speeches->is_array()) {
        std::cerr << "voicegen: " << argv[1] << ": no GameManager with captainVoiceText\n";
        return 1;
    }
    const std::string outDir = argv[2];
    std::filesystem::create_directories(outDir);
    const std::string scratch = outDir + "/line.scratch.wav";
    bool espeakWorks = true;
    int level = 0;
    for (const auto& record : *speeches) {
        ++level;
        for (const auto& [key, prefix] : {std::pair<const char*, const char*>{"captainsVoiceText", "CaptainOpening"},
                                          {"captainsArrivalVoiceText", "CaptainArrival"}}) {
            std::vector<std::string> lines;
            for (const auto& l : record.value(key, nlohmann::json::array())) {
                if (l.is_string()) {
                    lines.push_back(l.get<std::string>());
                }
            }
            Pcm speech = Speech(lines, scratch, espeakWorks);
            const std::string clip = outDir + "/" + prefix + std::to_string(level);
            const std::string path = clip + ".ogg";
            if (!tools::WriteOggVorbis(path, speech.rate, 1, speech.samples, kVoiceQuality)) {
                std::cerr << "voicegen: cannot write " << path << "\n";
                return 1;
            }
            // An older build's WAV of this clip would otherwise ship too, as a duplicate name.
            std::filesystem::remove(clip + ".wav");
        }
    }
    std::filesystem::remove(scratch);
    if (!espeakWorks) {
        std::cerr << "voicegen: warning: espeak-ng is missing or failed; the captain's clips are silent\n";
    }
    std::cout << "voicegen: " << level * 2 << " captain's clips in " << outDir << "\n";
    return 0;
}
