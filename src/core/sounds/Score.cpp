/*
 * Turns note text into events on an absolute beat axis and maps those beats to sample positions in
 * a fixed-length loop. ParseLine and ParseChord both read pitches through MidiFromName and
 * silently drop names it rejects, so a typo is heard as a missing note.
 */
#include "core/sounds/Score.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace game::synth {

int MidiFromName(std::string_view name) {
    if (name.size() < 2) {
        return -1;
    }
    // Semitones are counted from C, where the octave number changes. F#4 gives 5 + 1 = 6, then 12
    // * (4 + 1) + 6 = 66.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') {
        return -1;
    }
    int semitone = kSemitones[letter - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    // The length test comes first, so "F#" with no octave returns before name[i] is read past the
    // end. Octaves are a single digit.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') {
        return -1;
    }
    return 12 * (name[i] - '0' + 1) + semitone;
}

std::vector<Note> ParseLine(std::string_view line, double startBeat) {
    std::vector<Note> notes;
    double beat = startBeat;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && line[pos] == ' ') {
            ++pos;
        }
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        const std::string_view token = line.substr(pos, end - pos);
        pos = end;
        const std::size_t colon = token.find(':');
        if (token.empty() || colon == std::string_view::npos) {
            continue;
        }
        // Copied into a string because strtod needs a terminator, which a string_view does not
        // promise.
        const double beats = std::strtod(std::string(token.substr(colon + 1)).c_str(), nullptr);
        const std::string_view name = token.substr(0, colon);
        if (name != "r") {
            const int midi = MidiFromName(name);
            if (midi >= 0) {
                notes.push_back({beat, beats, midi, 1.0f});
            }
        }
        // Rests and rejected names still take up their time, so the notes after them stay in
        // place.
        beat += beats;
    }
    return notes;
}

double LineBeats(std::string_view line) {
    double beats = 0.0;
    std::size_t colon = line.find(':');
    while (colon != std::string_view::npos) {
        // For the last note end is npos, and substr cuts the oversized count to the end of the
        // line.
        const std::size_t end = line.find(' ', colon);
        beats += std::strtod(std::string(line.substr(colon + 1, end - colon - 1)).c_str(), nullptr);
        colon = line.find(':', colon + 1);
    }
    return beats;
}

std::vector<int> ParseChord(std::string_view names) {
    std::vector<int> notes;
    std::size_t pos = 0;
    while (pos < names.size()) {
        std::size_t end = names.find(' ', pos);
        if (end == std::string_view::npos) {
            end = names.size();
        }
        const int midi = MidiFromName(names.substr(pos, end - pos));
        if (midi >= 0) {
            notes.push_back(midi);
        }
        pos = end + 1;
    }
    return notes;
}

// Unsigned overflow wraps, which is fine for a seed. Length and velocity play no part: same beat,
// pitch and salt give the same seed.
std::uint32_t NoteSeed(const Note& note, std::uint32_t salt) {
    return static_cast<std::uint32_t>(std::lround(note.beat * 96.0)) * 7919u +
           static_cast<std::uint32_t>(note.midi) * 131u + salt * 104729u;
}

Loop::Loop(double bpm, double beats) : secondsPerBeat_(60.0 / bpm), length_(Samples(beats * 60.0 / bpm)) {}

// Converts from the start of the piece each time, so rounding does not build up. In a 48-beat
// loop, beat 48 lands on sample 0.
std::size_t Loop::At(double beat) const {
    const std::size_t at = Samples(beat * secondsPerBeat_);
    return length_ == 0 ? 0 : at % length_;
}

} // namespace game::synth
