#include "platform/tween/Easing.h"

#include <array>
#include <cmath>
#include <utility>

namespace platform {
namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr std::array<std::pair<Ease, std::string_view>, 8> kNames{{
    {Ease::Linear, "linear"},
    {Ease::EaseInExpo, "easeInExpo"},
    {Ease::EaseOutExpo, "easeOutExpo"},
    {Ease::EaseInOutQuad, "easeInOutQuad"},
    {Ease::EaseOutQuad, "easeOutQuad"},
    {Ease::EaseOutElastic, "easeOutElastic"},
    {Ease::EaseOutBounce, "easeOutBounce"},
    {Ease::Spring, "spring"},
}};

// The curve's progress at t in (0, 1): 0 at the start, 1 at the end, possibly outside between.
double Progress(Ease ease, double t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::EaseInExpo:
        return std::pow(2.0, 10.0 * (t - 1.0));
    case Ease::EaseOutExpo:
        return 1.0 - std::pow(2.0, -10.0 * t);
    case Ease::EaseInOutQuad:
        if (t < 0.5) {
            return 2.0 * t * t;
        } else {
            double u = 2.0 * t - 1.0; // -0.5 (u (u - 2) - 1)
            return -0.5 * (u * (u - 2.0) - 1.0);
        }
    case Ease::EaseOutQuad:
        return -t * (t - 2.0);
    case Ease::EaseOutElastic: {
        // Penner's: amplitude 1, period 0.3, phase so that it starts at 0.
        constexpr double p = 0.3, s = p / 4.0;
        return std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * kPi) / p) + 1.0;
    }
    case Ease::EaseOutBounce:
        if (t < 1.0 / 2.75) {
            return 7.5625 * t * t;
        } else if (t < 2.0 / 2.75) {
            t -= 1.5 / 2.75;
            return 7.5625 * t * t + 0.75;
        } else if (t < 2.5 / 2.75) {
            t -= 2.25 / 2.75;
            return 7.5625 * t * t + 0.9375;
        } else {
            t -= 2.625 / 2.75;
            return 7.5625 * t * t + 0.984375;
        }
    case Ease::Spring:
        return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(1.0 - t, 2.2) + t) *
               (1.0 + 1.2 * (1.0 - t));
    }
    return t;
}

} // namespace

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& [ease, n] : kNames) {
        if (n == name) {
            return ease;
        }
    }
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    for (const auto& [e, n] : kNames) {
        if (e == ease) {
            return n;
        }
    }
    return "linear";
}

float Evaluate(Ease ease, float start, float end, float t) {
    // The end points literally: a finished tween must land exactly on its value (NaN counts as 0).
    if (!(t > 0.0f)) {
        return start;
    }
    if (t >= 1.0f) {
        return end;
    }
    // In double, so that the monotone curves stay monotone after rounding to float.
    double s = start;
    return static_cast<float>(s + (double(end) - s) * Progress(ease, t));
}

} // namespace platform
