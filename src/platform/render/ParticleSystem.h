// Particles: emitted from a shape at a rate per second and in bursts, each living
// `startLifetime` game seconds, moving at `startSpeed` along the shape's direction, pulled by
// gravity, growing from sizeOverLifeStart to sizeOverLifeEnd times `startSize` and fading
// from colorOverLifeStart to colorOverLifeEnd (times the material's tint). Drawn as
// camera-facing quads with `material` (UnlitAdditive or UnlitTranslucent; without a texture a
// soft round spot). In `Stretched` mode each quad is drawn along the particle's velocity,
// `lengthScale` times as long as it is wide plus `speedScale` seconds of its travel, so rain
// and sparks read as streaks. The emitter's axis is its object's forward (+z), as for lights.
//
// Simulated in game time by the render service once per frame (the NullRenderer too, so
// headless runs and tests see the same particles); a time scale of 0 freezes them. A
// disabled component neither simulates nor draws; `rendererEnabled` false simulates without drawing.
//
//   {"type": "ParticleSystem", "emissionRate": 30, "startLifetime": 1.5, "startSpeed": 2,
//    "shape": "Cone", "coneAngle": 20, "material": "Smoke", "loop": true, "duration": 5}
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/math/Color.h"
#include "platform/math/Vec3.h"
#include "platform/reflect/EnumNames.h"
#include "platform/reflect/Registrar.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace platform {

enum class ParticleShape { Cone, Sphere, Box };
enum class ParticleSpace { Local, World };
enum class ParticleRenderMode { Billboard, Stretched };

template <>
struct EnumNames<ParticleShape> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"Cone", "Sphere", "Box"};
        return names;
    }
};
template <>
struct EnumNames<ParticleSpace> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"Local", "World"};
        return names;
    }
};

template <>
struct EnumNames<ParticleRenderMode> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"Billboard", "Stretched"};
        return names;
    }
};

struct Particle {
    Vec3 position; // in the system's simulation space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Component {
public:
    // --- main ---
    bool playOnAwake = true;
    bool loop = true;
    float duration = 5;          // one cycle; bursts come at the start of each
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    // --- emission ---
    float emissionRate = 10;     // particles per second of game time
    int burstCount = 0;          // particles at the start of each cycle
    // --- particles ---
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    float sizeOverLifeStart = 1; // size multipliers at birth and at death
    float sizeOverLifeEnd = 1;
    Color colorOverLifeStart = Color::White();
    Color colorOverLifeEnd = Color::White();
    float gravityModifier = 0;   // 1 pulls down at 9.81 m/s²
    // --- shape ---
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25;        // degrees from the axis
    float radius = 1;            // cone base and sphere radius
    Vec3 boxSize{1, 1, 1};
    // --- drawing ---
    AssetRef<Material> material;
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float lengthScale = 2;       // Stretched: length in widths
    float speedScale = 0;        // Stretched: seconds of travel added to the length
    bool rendererEnabled = true;
    int randomSeed = 0;          // 0: seeded from the object

    // --- control ---
    void Play();                 // starts a new cycle unless already playing
    void Stop(bool clear = false); // stops emitting; live particles finish unless `clear`
    void Clear();
    void Emit(int count);
    void StopEmitting() { Stop(false); } // "Stop" for data (button and tween callbacks)
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool IsAlive() const { return isEmitting() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    double cycleTime() const { return cycleTime_; }
    // Total particles emitted since the last Play or Clear.
    int64_t emittedCount() const { return emitted_; }

    // Advances the simulation by `dt` game seconds (the render service calls this each frame).
    void Simulate(float dt);

    // A particle's world position, size and colour as drawn.
    Vec3 WorldPosition(const Particle& p) const;
    Vec3 WorldVelocity(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    // World box around the live particles (the emitter's position when none).
    Bounds bounds() const;

    void OnEnable() override;
    static void Reflect(Registrar<ParticleSystem>& r);

private:
    float NextRandom(); // 0 … 1
    Vec3 RandomInUnitSphere();
    void EmitOne();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstDone_ = false;
    double cycleTime_ = 0;
    double emitCarry_ = 0;
    int64_t emitted_ = 0;
    uint64_t rng_ = 0;
};

} // namespace platform
