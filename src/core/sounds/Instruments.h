// Playable voices: each renders one note into its own buffer, to be mixed by the caller.
#pragma once

#include "core/sounds/Synth.h"

#include <initializer_list>

namespace game::synth {

// Karplus-Strong string. A first-order all-pass supplies the fractional part of the loop delay, so
// every note lands on its exact equal-tempered pitch rather than the nearest whole-sample period.
struct PluckTone {
    double ringSeconds = 1.5; // time to fall 60 dB
    float brightness = 0.6f;  // 0 dull thumb, 1 bright pick
};
Buffer Pluck(double hz, double seconds, const PluckTone& tone, std::uint32_t seed);

// Two slightly detuned saws over a sine: warm once the caller low-passes the pad bus.
Buffer PadNote(double hz, double gate, double attack, double release, std::uint32_t seed);

// Round sine bass with an optional filtered-saw edge that opens on each attack.
struct BassTone {
    float bite = 0.3f;
    Adsr envelope{0.006, 0.35, 0.55, 0.08};
};
Buffer BassNote(double hz, double gate, const BassTone& tone);

// Brass: saws through a low-pass that opens with loudness, a small scoop into pitch and a delayed
// vibrato; `brightness` 0 is muted, 1 is a bright trumpet.
struct BrassTone {
    float brightness = 0.6f;
    Adsr envelope{0.03, 0.25, 0.8, 0.1};
    double scoopCents = -40.0;
    double vibratoCents = 10.0;
    double fallCents = 0.0; // a sagging droop over the last third of the note
};
Buffer BrassNote(double hz, double gate, const BrassTone& tone);

// A soft, flute-like lead: a few sine harmonics, a little breath, a vibrato that grows in.
struct LeadTone {
    float breath = 0.04f;
    double vibratoCents = 10.0;
    Adsr envelope{0.05, 0.4, 0.8, 0.18};
};
Buffer LeadNote(double hz, double gate, const LeadTone& tone, std::uint32_t seed);

// A struck or rung tone as a sum of decaying sine partials.
struct Partial {
    double ratio;
    float amplitude;
    double decay; // time constant in seconds
};
Buffer Bell(double hz, double seconds, std::initializer_list<Partial> partials);

Buffer Kick(float punch);
Buffer Snare(std::uint32_t seed);
Buffer Shaker(double seconds, std::uint32_t seed);

} // namespace game::synth
