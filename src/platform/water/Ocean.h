// The sea: its surface is the object's height plus the wave function of Waves.h, at the
// engine's game time (the step's own time inside physics steps). `waveScale` is the one knob
// game code turns while playing: 1 is calm, 5 the height of a storm. The renderer draws the
// same waves from Active()'s `waves`, waveScale and WaveTime().
#pragma once

#include "platform/math/Vec3.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/water/Waves.h"

namespace platform {

// The surface frozen at one moment, for sampling many points in one step without looking the
// time and the level up again for each.
struct OceanSurface {
    const WaveSet* waves = nullptr;
    float level = 0, time = 0, scale = 1;
    float HeightAt(float x, float z) const { return level + WaveHeight(*waves, x, z, time, scale); }
    void Sample(float x, float z, float& height, float& rise) const {
        WaveHeightAndRise(*waves, x, z, time, scale, height, rise);
        height += level;
    }
};

class Ocean final : public Component {
public:
    float waveScale = 1;
    WaveSet waves = DefaultWaveSet();

    // World height of the surface and its unit normal above (x, z), now.
    float HeightAt(float x, float z) const;
    Vec3 NormalAt(float x, float z) const;
    OceanSurface Surface() const;
    // Game seconds the waves are at: inside a physics step, the time of that step, so that
    // two steps of one frame see the waves move.
    static float WaveTime();
    // The ocean most recently enabled on the running engine, or nullptr.
    static Ocean* Active();

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Registrar<Ocean>& r);

private:
    float Scale() const;
    static Ref<Ocean> active_;
};

} // namespace platform
