// Music as text: note lines such as "F#4:1 A4:0.5 r:1" (name and octave, then length in beats; "r"
// rests), placed on a loop of whole beats and rendered voice by voice onto wrapping buses.
#pragma once

#include "core/sounds/Mix.h"
#include "core/sounds/Synth.h"

#include <cmath>
#include <map>
#include <string_view>
#include <tuple>
#include <utility>

namespace game::synth {

struct Note {
    double beat = 0.0;
    double beats = 1.0;
    int midi = 60;
    float velocity = 1.0f;
};

// "C4" is 60; sharps and flats as "F#3", "Bb2". Returns -1 for anything else.
int MidiFromName(std::string_view name);

// Notes of one line in order, the first starting at `startBeat`; rests advance time only.
std::vector<Note> ParseLine(std::string_view line, double startBeat = 0.0);
// Total length of a line in beats, rests included.
double LineBeats(std::string_view line);
// "A3 D4 F#4" as MIDI numbers.
std::vector<int> ParseChord(std::string_view names);
// A seed that differs for every note of a piece, so repeated notes are never sample-identical.
std::uint32_t NoteSeed(const Note& note, std::uint32_t salt);

// A loop of `beats` beats at `bpm`, sized to a whole number of samples.
class Loop {
public:
    Loop(double bpm, double beats);
    std::size_t Length() const { return length_; }
    double SecondsPerBeat() const { return secondsPerBeat_; }
    std::size_t At(double beat) const;
    Buffer NewBus() const { return Buffer(length_, 0.0f); }

    // Renders every note with voice(note, gateSeconds) and mixes it onto the bus, wrapping.
    template <class Voice>
    void Play(Buffer& bus, const std::vector<Note>& notes, float gain, Voice&& voice) const {
        for (const Note& n : notes) {
            MixWrapped(bus, voice(n, n.beats * secondsPerBeat_), At(n.beat), gain * n.velocity);
        }
    }

    // The same, but renders each distinct (pitch, length) only `takes` times and reuses those takes
    // in turn: repeated chord tones of a pad or bass cost one render instead of dozens.
    template <class Voice>
    void PlayReusing(Buffer& bus, const std::vector<Note>& notes, float gain, int takes,
                     Voice&& voice) const {
        std::map<std::tuple<int, long, int>, Buffer> rendered;
        std::map<std::pair<int, long>, int> played;
        for (const Note& n : notes) {
            const long ticks = std::lround(n.beats * 96.0);
            const int take = played[{n.midi, ticks}]++ % takes;
            auto [it, fresh] = rendered.try_emplace({n.midi, ticks, take});
            if (fresh) {
                it->second = voice(n, n.beats * secondsPerBeat_);
            }
            MixWrapped(bus, it->second, At(n.beat), gain * n.velocity);
        }
    }

private:
    double secondsPerBeat_;
    std::size_t length_;
};

} // namespace game::synth
