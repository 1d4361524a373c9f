/*
 * Builds a fixed set of streak objects once in Awake, from a seeded generator, and moves them in
 * Update. Places are kept as fractions of the rectangle and become interface units only when
 * written, so a resized element needs no rebuild.
 */
#include "world/ScreenRain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/RectTransform.h"

namespace game {

using namespace platform;

void ScreenRain::Reflect(Registrar<ScreenRain>& r) {
    r.Field<&ScreenRain::streakCount>("streakCount")
        .Field<&ScreenRain::fallSpeed>("fallSpeed")
        .Field<&ScreenRain::streakLength>("streakLength")
        .Field<&ScreenRain::streakWidth>("streakWidth")
        .Field<&ScreenRain::slantDegrees>("slantDegrees")
        .Field<&ScreenRain::color>("color")
        .Field<&ScreenRain::seed>("seed");
}

// One xorshift step. Zero maps to itself, so the state must not be zero. The top 24 bits over 2^24
// fit a float exactly, so the result is at least 0 and below 1.
float ScreenRain::Random() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ScreenRain::Awake() {
    rng_ = static_cast<uint32_t>(seed) * 2654435761u + 0x9E3779B9u;
    if (rng_ == 0) {
        rng_ = 1;
    }
    if (!GetComponent<RectTransform>()) {
        LogWarning("ScreenRain on \"" + gameObject().name() + "\" needs a RectTransform; no rain is drawn");
        return;
    }
    const int count = std::clamp(streakCount, 0, 500);
    for (int i = 0; i < count; ++i) {
        GameObject* o = GameObject::Create("Streak");
        o->transform().SetParent(&transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0.5f, 0.5f};
        // Runs from 0.6 to 1.4 and ties three traits together: longer streaks are also more opaque
        // (alpha times 0.8 to 1.2) and faster (1.06 to 1.54).
        const float size = 0.6f + 0.8f * Random();
        rt->sizeDelta = {streakWidth, streakLength * size};
        o->transform().SetLocalEulerAngles({0, 0, slantDegrees});
        auto* image = o->AddComponent<Image>();
        image->color = {color.r, color.g, color.b, color.a * (0.5f + 0.5f * size)};
        image->raycastTarget = false;
        streaks_.push_back({o, Random(), Random(), 0.7f + 0.6f * size});
    }
}

void ScreenRain::Update() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) {
        return;
    }
    const Rect area = rt->rect();
    const float dt = Time::deltaTime();
    // Turns a fall in heights into a sideways move in widths: 10 degrees on 1920 by 1080 gives
    // about 0.176 * 0.5625 = 0.099. The floor of 1 avoids dividing by zero width.
    const float drift = std::tan(slantDegrees * 0.0174533f) * area.height / std::max(area.width, 1.0f);
    for (Streak& s : streaks_) {
        GameObject* o = s.object.get();
        if (!o) {
            continue;
        }
        const float fall = fallSpeed * s.speed * dt;
        s.v -= fall;
        s.u += fall * drift;
        // Adding 1.2 keeps the overshoot: -0.12 becomes 1.08, just above the top edge. The new u
        // stops a streak from repeating its column.
        if (s.v < -0.1f) {
            s.v += 1.2f;
            s.u = Random();
        }
        if (s.u > 1.05f) {
            s.u -= 1.1f;
        }
        o->transform().SetLocalPosition({s.u * area.width, s.v * area.height, 0});
    }
}

} // namespace game
