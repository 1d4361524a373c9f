// The easing curves tweens can use, looked up by their conventional names.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class Ease { Linear, EaseInExpo, EaseOutExpo, EaseInOutQuad, EaseOutQuad, EaseOutElastic, EaseOutBounce, Spring };

// "linear", "easeInExpo", "easeOutExpo", "easeInOutQuad", "easeOutQuad", "easeOutElastic",
// "easeOutBounce", "spring"; nullopt for any other name.
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

// Interpolates from `start` to `end` at progress t in 0 … 1. Every curve gives exactly
// `start` at t = 0 and exactly `end` at t = 1; elastic, bounce and spring may overshoot between.
float Evaluate(Ease ease, float start, float end, float t);

} // namespace platform
