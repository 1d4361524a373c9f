// The menu's tune: a calm waltz in D major at 90 bpm, sixteen bars (32 s) that loop. A flute-like
// lead sings over harp-like plucks on beats two and three, a soft bass on one and a warm pad.
#include "core/sounds/Effects.h"
#include "core/sounds/Filters.h"
#include "core/sounds/Instruments.h"
#include "core/sounds/Recipes.h"
#include "core/sounds/Score.h"

#include <cassert>

namespace game::sounds {

using namespace synth;

namespace {

constexpr double kBpm = 90.0;
constexpr int kBars = 16;
constexpr int kBeatsPerBar = 3;

// One bar per line.
constexpr const char* kMelody[kBars] = {
    "F#4:1 A4:1 D5:1",     "D5:1.5 B4:0.5 G4:1",  "A4:1.5 B4:0.5 A4:1", "E4:2 A4:1",
    "F#4:1 A4:1 D5:1",     "G5:1.5 F#5:0.5 E5:1", "D5:1 C#5:1 E5:1",    "D5:3",
    "F#5:1.5 E5:0.5 D5:1", "B4:2 D5:1",           "A4:1.5 B4:0.5 A4:1", "E5:2 C#5:1",
    "D5:1.5 C#5:0.5 B4:1", "G4:1 B4:1 D5:1",      "E5:1.5 D5:0.5 B4:1", "C#5:2 A4:1",
};

struct Harmony {
    const char* chord;
    const char* bass;
};

// D G D A | D G A D | Bm G D A | Bm G Em A7, the last bar turning back to the top.
constexpr Harmony kHarmony[kBars] = {
    {"A3 D4 F#4", "D2"}, {"B3 D4 G4", "G2"}, {"A3 D4 F#4", "D2"}, {"A3 C#4 E4", "A2"},
    {"A3 D4 F#4", "D2"}, {"B3 D4 G4", "G2"}, {"A3 C#4 E4", "A2"}, {"A3 D4 F#4", "D2"},
    {"B3 D4 F#4", "B2"}, {"B3 D4 G4", "G2"}, {"A3 D4 F#4", "D2"}, {"A3 C#4 E4", "A2"},
    {"B3 D4 F#4", "B2"}, {"B3 D4 G4", "G2"}, {"B3 E4 G4", "E2"},  {"G3 C#4 E4", "A2"},
};

} // namespace

Buffer MenuMusic() {
    const Loop loop(kBpm, kBars * kBeatsPerBar);
    std::vector<Note> melody;
    std::vector<Note> pad;
    std::vector<Note> bass;
    std::vector<Note> strums;
    std::vector<Note> shakes;
    for (int bar = 0; bar < kBars; ++bar) {
        const double start = bar * kBeatsPerBar;
        assert(LineBeats(kMelody[bar]) == kBeatsPerBar);
        for (Note n : ParseLine(kMelody[bar], start)) {
            n.velocity = n.beat == start ? 1.0f : 0.85f;
            melody.push_back(n);
        }
        const std::vector<int> chord = ParseChord(kHarmony[bar].chord);
        for (std::size_t string = 0; string < chord.size(); ++string) {
            pad.push_back({start, kBeatsPerBar, chord[string], 1.0f});
            for (int beat = 1; beat < kBeatsPerBar; ++beat) {
                // A slight strum: each string a few milliseconds after the one below.
                const double strum = 0.02 * static_cast<double>(string);
                strums.push_back({start + beat + strum, 0.95, chord[string], beat == 1 ? 0.9f : 0.75f});
            }
        }
        bass.push_back({start, 2.5, MidiFromName(kHarmony[bar].bass), 1.0f});
        shakes.push_back({start + 1, 0.1, 0, 0.7f});
        shakes.push_back({start + 2, 0.1, 0, 0.5f});
    }

    Buffer mix = loop.NewBus();
    const LeadTone flute{0.03f, 12.0, Adsr{0.06, 0.5, 0.85, 0.25}};
    loop.Play(mix, melody, 0.5f, [&](const Note& n, double gate) {
        return LeadNote(NoteHz(n.midi), gate, flute, NoteSeed(n, 1));
    });

    const PluckTone harpTone{1.4, 0.45f};
    loop.PlayReusing(mix, strums, 0.3f, 3, [&](const Note& n, double gate) {
        return Pluck(NoteHz(n.midi), gate, harpTone, NoteSeed(n, 3));
    });

    const BassTone softBass{0.08f, Adsr{0.02, 0.6, 0.6, 0.3}};
    loop.PlayReusing(mix, bass, 0.45f, 1,
                     [&](const Note& n, double gate) { return BassNote(NoteHz(n.midi), gate, softBass); });

    loop.PlayReusing(mix, shakes, 0.07f, 4,
                     [&](const Note& n, double) { return Shaker(0.09, NoteSeed(n, 4)); });

    // The pad alone is darkened and widened before it joins the others.
    Buffer warm = loop.NewBus();
    loop.PlayReusing(warm, pad, 0.12f, 2, [&](const Note& n, double gate) {
        return PadNote(NoteHz(n.midi), gate, 0.6, 1.2, NoteSeed(n, 2));
    });
    Biquad padTop = Biquad::LowPass(1300.0, 0.6);
    ProcessLooped(warm, [&](float x, std::size_t) { return padTop.Tick(x); });
    ChorusLooped(warm, 0.3, 0.004, 0.6f);
    MixWrapped(mix, warm, 0);

    AddReverbLooped(mix, {0.3f, 0.8f, 0.45f});
    return mix;
}

} // namespace game::sounds
