// The sailing tune: G with the mixolydian F natural (G F C G) at 120 bpm, sixteen bars (32 s) that
// loop. A plucked lead doubled by a soft reed, offbeat string stabs, a pulsing eighth-note bass and
// light drums keep it moving without wearing the player out.
#include "core/sounds/Effects.h"
#include "core/sounds/Filters.h"
#include "core/sounds/Instruments.h"
#include "core/sounds/Recipes.h"
#include "core/sounds/Score.h"

#include <cassert>

namespace game::sounds {

using namespace synth;

namespace {

constexpr double kBpm = 120.0;
constexpr int kBars = 16;
constexpr int kBeatsPerBar = 4;

// One string per bar, each entry a note and its length in beats. Every bar must add up to
// kBeatsPerBar, and row n here plays over row n of kHarmony.
constexpr const char* kMelody[kBars] = {
    "D5:1 B4:0.5 D5:0.5 G5:1 D5:1", "C5:1 A4:0.5 C5:0.5 F5:1 C5:1",
    "E5:1.5 D5:0.5 C5:1 G4:1",      "B4:1 D5:1 G4:2",
    "D5:1 B4:0.5 D5:0.5 G5:1 A5:1", "F5:1.5 E5:0.5 D5:1 C5:1",
    "E5:1 G5:1 E5:1 C5:1",          "D5:2 A4:2",
    "G5:1 E5:0.5 G5:0.5 B5:1 G5:1", "E5:1 C5:0.5 E5:0.5 G5:2",
    "D5:1.5 B4:0.5 D5:1 G5:1",      "F#5:2 A5:1 F#5:1",
    "G5:1 D5:0.5 B4:0.5 D5:1 G5:1", "A5:1 F5:0.5 A5:0.5 C6:1 A5:1",
    "G5:1.5 E5:0.5 C5:1 E5:1",      "D5:2 F#5:1 A5:1",
};

struct Harmony {
    const char* chord;
    const char* bass;
};

// G F C G | G F C D | Em C G D | G F C D
constexpr Harmony kHarmony[kBars] = {
    {"G3 B3 D4", "G2"}, {"F3 A3 C4", "F2"}, {"G3 C4 E4", "C3"}, {"G3 B3 D4", "G2"},
    {"G3 B3 D4", "G2"}, {"F3 A3 C4", "F2"}, {"G3 C4 E4", "C3"}, {"F#3 A3 D4", "D3"},
    {"G3 B3 E4", "E2"}, {"G3 C4 E4", "C3"}, {"G3 B3 D4", "G2"}, {"F#3 A3 D4", "D3"},
    {"G3 B3 D4", "G2"}, {"F3 A3 C4", "F2"}, {"G3 C4 E4", "C3"}, {"F#3 A3 D4", "D3"},
};

// Eighth-note bass: accents on the beats, an octave leap on the "and" of two and four.
constexpr float kBassAccent[8] = {1.0f, 0.55f, 0.8f, 0.6f, 0.9f, 0.55f, 0.8f, 0.6f};
constexpr int kBassLeap[8] = {0, 0, 0, 12, 0, 0, 0, 12};

} // namespace

// Collects the notes of all sixteen bars first, one list per part, then renders each list onto a
// shared bus. The order of the parts on the bus is free, but the pad's filter must run before it
// is mixed in, and the reverb must come last to cover everything.
Buffer LevelMusic() {
    const Loop loop(kBpm, kBars * kBeatsPerBar);
    std::vector<Note> melody;
    std::vector<Note> pad;
    std::vector<Note> bass;
    std::vector<Note> stabs;
    std::vector<Note> kicks;
    std::vector<Note> snares;
    std::vector<Note> hats;
    for (int bar = 0; bar < kBars; ++bar) {
        const double start = bar * kBeatsPerBar;
        // The exact comparison holds because the lengths are multiples of half a beat, which
        // floating point stores without rounding.
        assert(LineBeats(kMelody[bar]) == kBeatsPerBar);
        for (Note n : ParseLine(kMelody[bar], start)) {
            const double inBar = n.beat - start;
            // Notes on the first beat are loudest, those on the third a little softer, the rest
            // softer still.
            n.velocity = inBar == 0.0 ? 1.0f : (inBar == 2.0 ? 0.9f : 0.8f);
            melody.push_back(n);
        }
        const std::vector<int> chord = ParseChord(kHarmony[bar].chord);
        const int root = MidiFromName(kHarmony[bar].bass);
        for (std::size_t string = 0; string < chord.size(); ++string) {
            // The pad holds the chord for the whole bar, an octave above the stabs.
            pad.push_back({start, kBeatsPerBar, chord[string] + 12, 1.0f});
            for (int beat = 0; beat < kBeatsPerBar; ++beat) {
                // Each string enters 0.012 beats after the one before, 6 ms at 120 bpm, so the
                // chord sounds strummed. The stabs fall halfway between beats, with those after
                // beats two and four softer.
                stabs.push_back(
                    {start + beat + 0.5 + 0.012 * string, 0.3, chord[string], beat % 2 ? 0.8f : 1.0f});
            }
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            bass.push_back({start + 0.5 * eighth, 0.4, root + kBassLeap[eighth], kBassAccent[eighth]});
            // The third value is the eighth's index, not a pitch: the hat's renderer uses the note
            // only for its seed. The offbeats are the louder ones.
            hats.push_back({start + 0.5 * eighth, 0.1, eighth, eighth % 2 ? 0.9f : 0.55f});
        }
        kicks.push_back({start, 1, 0, 1.0f});
        kicks.push_back({start + 2, 1, 0, 0.9f});
        // Every fourth bar gets an extra kick half a beat before the next bar, leading into the
        // new phrase.
        if (bar % 4 == 3) {
            kicks.push_back({start + 3.5, 1, 0, 0.7f});
        }
        snares.push_back({start + 1, 1, 1, 1.0f});
        snares.push_back({start + 3, 1, 1, 1.0f});
    }

    Buffer mix = loop.NewBus();
    const PluckTone pick{1.1, 0.7f};
    // The string is rendered 0.15 s past the gate, so its closing fade falls after the note's end.
    loop.Play(mix, melody, 0.55f, [&](const Note& n, double gate) {
        return Pluck(NoteHz(n.midi), gate + 0.15, pick, NoteSeed(n, 11));
    });
    const LeadTone reed{0.02f, 8.0, Adsr{0.03, 0.3, 0.7, 0.12}};
    // The same melody again, quieter and with a shorter gate, so the reed colours the pluck
    // without covering it.
    loop.Play(mix, melody, 0.2f, [&](const Note& n, double gate) {
        return LeadNote(NoteHz(n.midi), gate * 0.9, reed, NoteSeed(n, 12));
    });

    const PluckTone stabTone{0.5, 0.5f};
    loop.PlayReusing(mix, stabs, 0.22f, 3, [&](const Note& n, double gate) {
        return Pluck(NoteHz(n.midi), gate, stabTone, NoteSeed(n, 13));
    });

    const BassTone drivingBass{0.35f, Adsr{0.005, 0.15, 0.5, 0.05}};
    loop.PlayReusing(mix, bass, 0.32f, 1,
                     [&](const Note& n, double gate) { return BassNote(NoteHz(n.midi), gate, drivingBass); });

    // The kick has no noise to vary, so one rendering serves every hit.
    const Buffer kick = Kick(0.6f);
    loop.Play(mix, kicks, 0.28f, [&](const Note&, double) { return kick; });
    loop.PlayReusing(mix, snares, 0.13f, 4, [&](const Note& n, double) { return Snare(NoteSeed(n, 15)); });
    loop.PlayReusing(mix, hats, 0.05f, 2,
                     [&](const Note& n, double) { return Shaker(0.06, NoteSeed(n, 16)); });

    // The pad alone is darkened before it joins the others.
    Buffer warm = loop.NewBus();
    loop.PlayReusing(warm, pad, 0.06f, 2, [&](const Note& n, double gate) {
        return PadNote(NoteHz(n.midi), gate, 0.4, 0.8, NoteSeed(n, 14));
    });
    Biquad padTop = Biquad::LowPass(1800.0, 0.6);
    // The filter is captured by reference so the history built up in the priming pass carries into
    // the main one; a filter starting from nothing would leave a step at the loop point.
    ProcessLooped(warm, [&](float x, std::size_t) { return padTop.Tick(x); });
    MixWrapped(mix, warm, 0);

    // Wet level, room and damping, in that order. The sum is not levelled here: Finish in the
    // catalogue limits and normalises it.
    AddReverbLooped(mix, {0.2f, 0.7f, 0.5f});
    return mix;
}

} // namespace game::sounds
