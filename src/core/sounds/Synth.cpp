/*
 * Computes an ADSR envelope: At gives the level at one instant, and Render calls it every 32
 * samples and joins the points with straight lines.
 */
#include "core/sounds/Synth.h"

#include <algorithm>

namespace game::synth {

float Adsr::At(double t, double gate) const {
    auto held = [this](double u) {
        if (u < attack) {
            return u / attack;
        }
        return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
    };
    if (t < 0.0) {
        return 0.0f;
    }
    if (t < gate) {
        return static_cast<float>(held(t));
    }
    const double r = (t - gate) / release;
    if (r >= 1.0) {
        return 0.0f;
    }
    // Scaling the level reached at the gate keeps the release continuous even mid-attack: attack
    // 0.01 with gate 0.005 releases from 0.5.
    return static_cast<float>(held(gate) * (1.0 - r) * (1.0 - r));
}

Buffer Adsr::Render(double gate) const {
    constexpr std::size_t kStep = 32;
    Buffer out(Samples(Length(gate)));
    float from = At(0.0, gate);
    for (std::size_t i = 0; i < out.size(); i += kStep) {
        const float to = At(Seconds(i + kStep), gate);
        // A short last block still slopes towards the point a full 32 samples on.
        const std::size_t end = std::min(out.size(), i + kStep);
        for (std::size_t j = i; j < end; ++j) {
            out[j] = from + (to - from) * static_cast<float>(j - i) * (1.0f / kStep);
        }
        from = to;
    }
    return out;
}

} // namespace game::synth
