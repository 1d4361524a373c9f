// Lightning while its object is active: flashes at irregular, seeded intervals (the same
// storm on every run), each a short double flicker of `flashLight` (if set), followed by
// thunder from `thunder` half a second to two seconds later, as from a strike some way off.
// StormLook lifts the whole scene's light with Level(), so a flash is seen in every view.
#pragma once

#include <cstdint>

#include "platform/Behaviours.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Light.h"

namespace game {

class LightningFlash : public platform::Behaviour {
public:
    float minInterval = 2.5f; // seconds between flashes
    float maxInterval = 7;
    float flashSeconds = 0.18f;
    float minThunderDelay = 0.5f;
    float maxThunderDelay = 2;
    int seed = 1;
    platform::Ref<platform::Light> flashLight;
    float flashIntensity = 3;
    platform::Ref<platform::AudioSource> thunder;

    static void Reflect(platform::Registrar<LightningFlash>& r);

    // How bright the flash of the most recently flashing active lightning is now, 0 … 1.
    static float Level();
    // This one's brightness now, 0 … 1.
    float level() const { return level_; }
    // Game time of the next flash.
    double nextFlash() const { return next_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float Random(float lo, float hi);
    void SetLight(float level);

    static inline platform::Ref<LightningFlash> brightest_;
    uint32_t rng_ = 1;
    double next_ = 0;
    double flashAt_ = -1e9;
    double thunderAt_ = -1;
    float level_ = 0;
};

} // namespace game
