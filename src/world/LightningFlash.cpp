/*
 * Schedules flashes and thunder against game time and turns the age of the latest flash into a
 * brightness. Awake seeds the generator, OnEnable sets the time of the first flash, and Update
 * then starts flashes, shapes the light and plays the delayed sound. The instance that flashed
 * last is shared through brightest_, which is how Level() answers without being given an object.
 */
#include "world/LightningFlash.h"

#include <algorithm>

namespace game {

using namespace platform;

namespace {

// First flash soon after the lightning is switched on, so the player links it to the storm.
constexpr float kFirstFlashMin = 0.4f, kFirstFlashMax = 1.5f;

// A strike's light: a bright stroke, a dip, a return stroke, then a fade.
float FlashShape(float u) {
    if (u < 0 || u >= 1) {
        return 0;
    }
    if (u < 0.2f) {
        return 1;
    }
    if (u < 0.35f) {
        return 0.3f;
    }
    // Falls in a straight line from 0.9 at u = 0.35 to 0 at u = 1; halfway, at 0.675, it gives
    // 0.45.
    return 0.9f * (1 - (u - 0.35f) / 0.65f);
}

} // namespace

void LightningFlash::Reflect(Registrar<LightningFlash>& r) {
    r.Field<&LightningFlash::minInterval>("minInterval")
        .Field<&LightningFlash::maxInterval>("maxInterval")
        .Field<&LightningFlash::flashSeconds>("flashSeconds")
        .Field<&LightningFlash::minThunderDelay>("minThunderDelay")
        .Field<&LightningFlash::maxThunderDelay>("maxThunderDelay")
        .Field<&LightningFlash::seed>("seed")
        .Field<&LightningFlash::flashLight>("flashLight")
        .Field<&LightningFlash::flashIntensity>("flashIntensity")
        .Field<&LightningFlash::thunder>("thunder");
}

float LightningFlash::Level() {
    const LightningFlash* f = brightest_.get();
    return f && f->isActiveAndEnabled() ? f->level_ : 0;
}

void LightningFlash::Awake() {
    rng_ = static_cast<uint32_t>(seed) * 2654435761u + 0x9E3779B9u;
    // The shifts and xors in Random would keep a zero state at zero for ever.
    if (rng_ == 0) {
        rng_ = 1;
    }
    if (maxInterval < minInterval) {
        LogWarning("LightningFlash on \"" + gameObject().name() + "\": maxInterval is below minInterval; using minInterval");
        maxInterval = minInterval;
    }
}

float LightningFlash::Random(float lo, float hi) {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, and dividing by 2^24 gives a fraction from 0 up to but
    // not including 1.
    return lo + (hi - lo) * static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void LightningFlash::OnEnable() {
    next_ = Time::time() + Random(kFirstFlashMin, kFirstFlashMax);
    thunderAt_ = -1;
    level_ = 0;
    SetLight(0);
}

void LightningFlash::OnDisable() {
    level_ = 0;
    SetLight(0);
}

void LightningFlash::SetLight(float level) {
    if (Light* light = flashLight.get()) {
        light->intensity = level * flashIntensity;
    }
}

void LightningFlash::Update() {
    const double now = Time::time();
    if (now >= next_) {
        flashAt_ = now;
        thunderAt_ = now + Random(minThunderDelay, maxThunderDelay);
        // The interval is at least flashSeconds, so one flash is not cut short by the next.
        next_ = now + Random(std::max(minInterval, flashSeconds), std::max(maxInterval, flashSeconds));
        brightest_ = this;
    }
    level_ = FlashShape(static_cast<float>((now - flashAt_) / std::max(flashSeconds, 0.01f)));
    SetLight(level_);
    if (thunderAt_ >= 0 && now >= thunderAt_) {
        // Back to -1, meaning none is due, so the thunder plays once per flash.
        thunderAt_ = -1;
        if (AudioSource* source = thunder.get()) {
            source->PlayOneShot(source->clip);
        }
    }
}

} // namespace game
