// The catalogue: which recipe makes each clip, whether it loops, and how loud it leaves. Levels are
// set here, together, so the mix can be judged in one place: effects peak near -3 dBFS, quiet
// interface ticks lower, and the beds (music, sea, engine) far enough down that a spoken line on top
// stays clear.
#include "core/sounds/GameSounds.h"

#include "core/sounds/Mix.h"
#include "core/sounds/Recipes.h"

#include <array>

namespace game {

namespace {

using synth::Buffer;

struct Entry {
    const char* name;
    Buffer (*render)();
    bool loop;
    double peakDb;
    float knee; // soft-limit knee relative to the peak; 1 leaves the shape alone
};

constexpr std::array<Entry, 28> kCatalogue = {{
    {"ButtonClick", sounds::ButtonClick, false, -6.0, 1.0f},
    {"Buy", sounds::Buy, false, -4.0, 1.0f},
    {"NotEnoughCoins", sounds::NotEnoughCoins, false, -5.0, 1.0f},
    {"PopUp", sounds::PopUp, false, -7.0, 1.0f},
    {"Dash", sounds::Dash, false, -2.0, 0.8f},
    {"Horn", sounds::Horn, false, -2.0, 1.0f},
    {"LevelComplete", sounds::LevelComplete, false, -2.5, 0.8f},
    {"LevelFail", sounds::LevelFail, false, -3.0, 1.0f},
    {"Transition", sounds::Transition, false, -6.0, 1.0f},
    {"WheelRotate", sounds::WheelRotate, false, -4.0, 1.0f},
    {"Clap", sounds::Clap, false, -4.0, 0.5f},
    {"Chung", sounds::Chung, false, -4.0, 1.0f},
    {"Sea", sounds::Sea, true, -15.0, 1.0f},
    {"Beep", sounds::Beep, false, -9.0, 1.0f},
    {"Notification", sounds::Notification, false, -6.0, 1.0f},
    {"Bugle", sounds::Bugle, false, -13.0, 1.0f},
    {"Firework", sounds::Firework, false, -2.5, 0.8f},
    {"GearShift", sounds::GearShift, false, -5.0, 1.0f},
    {"Collectible", sounds::Collectible, false, -5.0, 1.0f},
    {"BoyScream", sounds::BoyScream, false, -4.0, 1.0f},
    {"GirlScream", sounds::GirlScream, false, -4.0, 1.0f},
    {"BoxFall", sounds::BoxFall, false, -4.0, 1.0f},
    {"MenuMusic", sounds::MenuMusic, true, -14.0, 0.7f},
    {"LevelMusic", sounds::LevelMusic, true, -12.0, 0.5f},
    {"Engine", sounds::Engine, true, -12.0, 0.6f},
    {"Thunder", sounds::Thunder, false, -2.0, 0.7f},
    {"Explosion", sounds::Explosion, false, -1.5, 0.7f},
    {"Rain", sounds::Rain, true, -16.0, 1.0f},
}};

SynthClip Finish(const Entry& e, Buffer buf) {
    if (e.loop) {
        synth::RemoveMean(buf);
    } else {
        synth::BlockDc(buf);
        synth::TrimSilence(buf, 70.0);
        synth::FadeIn(buf, 0.001);
        synth::FadeOut(buf, 0.01);
    }
    synth::SoftLimit(buf, e.knee);
    synth::NormalizePeak(buf, synth::DbToGain(e.peakDb));
    SynthClip clip;
    clip.name = e.name;
    clip.sampleRate = synth::kRate;
    clip.samples = synth::ToPcm16(buf);
    clip.loop = e.loop;
    return clip;
}

} // namespace

std::vector<SynthClip> MakeGameSounds() {
    std::vector<SynthClip> clips;
    clips.reserve(kCatalogue.size());
    for (const Entry& e : kCatalogue) {
        clips.push_back(Finish(e, e.render()));
    }
    return clips;
}

SynthClip MakeGameSound(const std::string& name) {
    for (const Entry& e : kCatalogue) {
        if (name == e.name) {
            return Finish(e, e.render());
        }
    }
    SynthClip unknown;
    unknown.name = name;
    return unknown;
}

std::vector<std::string> GameSoundNames() {
    std::vector<std::string> names;
    names.reserve(kCatalogue.size());
    for (const Entry& e : kCatalogue) {
        names.emplace_back(e.name);
    }
    return names;
}

} // namespace game
