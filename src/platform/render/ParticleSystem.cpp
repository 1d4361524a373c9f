/*
 * Runs a particle emitter on the CPU. Simulate first ages, expires and moves the live particles,
 * then works out how many are due for the elapsed time and has EmitOne create them from the shape
 * and the random state, so newborns stay at age 0 on the shape until the next call. Play and Stop
 * set the flags and counters Simulate reads, while Emit and Clear change the particle list at
 * once. The const methods at the end derive a particle's drawn state from its stored one.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Quat.h"
#include "platform/scene/Transform.h"

namespace platform {
namespace {
constexpr double kEps = 1e-6; // float frame times summed: a rate × time of exactly 10 must give 10
constexpr float kGravity = 9.81f;
// Each particle is drawn every frame: ten thousand is already more than a phone can fill.
constexpr double kMaxParticles = 10000;
} // namespace

void ParticleSystem::Reflect(Registrar<ParticleSystem>& r) {
    r.Field<&ParticleSystem::playOnAwake>("playOnAwake")
        .Field<&ParticleSystem::loop>("loop")
        .Field<&ParticleSystem::duration>("duration")
        .Field<&ParticleSystem::maxParticles>("maxParticles")
        .Within(0, kMaxParticles)
        .Field<&ParticleSystem::simulationSpace>("simulationSpace")
        .Field<&ParticleSystem::emissionRate>("emissionRate")
        .Within(0, kMaxParticles)
        .Field<&ParticleSystem::burstCount>("burstCount")
        .Within(0, kMaxParticles)
        .Field<&ParticleSystem::startLifetime>("startLifetime")
        .Field<&ParticleSystem::startSpeed>("startSpeed")
        .Field<&ParticleSystem::startSize>("startSize")
        .Field<&ParticleSystem::sizeOverLifeStart>("sizeOverLifeStart")
        .Field<&ParticleSystem::sizeOverLifeEnd>("sizeOverLifeEnd")
        .Field<&ParticleSystem::colorOverLifeStart>("colorOverLifeStart")
        .Field<&ParticleSystem::colorOverLifeEnd>("colorOverLifeEnd")
        .Field<&ParticleSystem::gravityModifier>("gravityModifier")
        .Field<&ParticleSystem::shape>("shape")
        .Field<&ParticleSystem::coneAngle>("coneAngle")
        .Field<&ParticleSystem::radius>("radius")
        .Field<&ParticleSystem::boxSize>("boxSize")
        .Field<&ParticleSystem::material>("material")
        .Field<&ParticleSystem::renderMode>("renderMode")
        .Field<&ParticleSystem::lengthScale>("lengthScale")
        .Field<&ParticleSystem::speedScale>("speedScale")
        .Field<&ParticleSystem::rendererEnabled>("rendererEnabled")
        .Field<&ParticleSystem::randomSeed>("randomSeed")
        .Method<&ParticleSystem::Play>("Play")
        .Method<&ParticleSystem::StopEmitting>("Stop")
        .Method<&ParticleSystem::Clear>("Clear")
        .Method<&ParticleSystem::Emit>("Emit");
}

// Play returns early for a system still emitting, so enabling it again carries on mid-cycle.
void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void ParticleSystem::Play() {
    // A stopped system, or a one-shot whose emission has ended, passes this test: its cycle
    // restarts and particles still alive are kept.
    if (playing_ && emitting_) {
        return;
    }
    playing_ = true;
    emitting_ = true;
    burstDone_ = false;
    cycleTime_ = 0;
    emitCarry_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) {
        Clear();
    }
}

void ParticleSystem::Clear() {
    particles_.clear();
    emitCarry_ = 0;
}

float ParticleSystem::NextRandom() {
    // 0 marks an unseeded state, so seeding waits for the first draw; changing randomSeed after
    // that has no effect.
    if (rng_ == 0) {
        uint64_t seed = randomSeed != 0 ? static_cast<uint64_t>(randomSeed)
                                        : (static_cast<uint64_t>(handle().index) << 20) ^ 0x9E3779B97F4A7C15ull;
        // Xorshift would stay at 0 for ever from a zero state; setting the lowest bit rules that
        // out.
        rng_ = seed | 1;
    }
    // xorshift64*
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t v = rng_ * 2685821657736338717ull;
    // The top 24 bits divided by 2^24 fit a float exactly, so the result reaches 0 but stays below
    // 1.
    return static_cast<float>((v >> 40) * (1.0 / 16777216.0));
}

Vec3 ParticleSystem::RandomInUnitSphere() {
    // Rejection sampling: a point of the cube lies in the ball about 52 % of the time, so 16
    // misses in a row happen roughly 7 times in a million. EmitOne then sends the zero vector's
    // particle straight up.
    for (int i = 0; i < 16; ++i) {
        Vec3 v{NextRandom() * 2 - 1, NextRandom() * 2 - 1, NextRandom() * 2 - 1};
        if (v.SqrMagnitude() <= 1) {
            return v;
        }
    }
    return Vec3::Zero();
}

void ParticleSystem::EmitOne() {
    Particle p;
    Vec3 pos, dir{0, 0, 1};
    switch (shape) {
    case ParticleShape::Cone: {
        // The square root spreads points evenly over the disc: a draw of 0.25 gives half the
        // radius, which encloses a quarter of the area.
        float a = NextRandom() * 2 * Mathf::PI, r = std::sqrt(NextRandom()) * radius;
        pos = {std::cos(a) * r, std::sin(a) * r, 0};
        // Uniform over the spherical cap within coneAngle of +z.
        float cosMax = std::cos(Mathf::Clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
        // Bands of equal height on a sphere have equal area, so an even draw of z is an even draw
        // of direction. At 25 degrees z runs from about 0.906 to 1.
        float cz = 1 - NextRandom() * (1 - cosMax);
        float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
        float b = NextRandom() * 2 * Mathf::PI;
        dir = {std::cos(b) * sz, std::sin(b) * sz, cz};
        break;
    }
    case ParticleShape::Sphere: {
        Vec3 v = RandomInUnitSphere();
        pos = v * radius;
        dir = v.SqrMagnitude() > 1e-8f ? v.Normalized() : Vec3{0, 1, 0};
        break;
    }
    case ParticleShape::Box:
        pos = {(NextRandom() - 0.5f) * boxSize.x, (NextRandom() - 0.5f) * boxSize.y, (NextRandom() - 0.5f) * boxSize.z};
        break;
    }
    // World particles are converted once, at birth, and stay behind when the emitter moves; local
    // ones follow it through WorldPosition.
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = transform();
        p.position = t.TransformPoint(pos);
        p.velocity = t.TransformDirection(dir) * startSpeed;
    } else {
        p.position = pos;
        p.velocity = dir * startSpeed;
    }
    // SizeOf and ColorOf divide by the lifetime, so it must not be 0.
    p.lifetime = std::max(startLifetime, 1e-4f);
    particles_.push_back(p);
    ++emitted_;
}

void ParticleSystem::Emit(int count) {
    // Particles over the limit are dropped, not postponed: with 990 alive and a limit of 1000,
    // Emit(30) adds 10. A limit lowered below the live count makes room negative and the loop adds
    // none.
    const int room = std::max(0, maxParticles) - static_cast<int>(particles_.size());
    for (int i = 0; i < std::min(count, room); ++i) {
        EmitOne();
    }
}

void ParticleSystem::Simulate(float dtFloat) {
    if (dtFloat <= 0) {
        return;
    }
    const double dt = dtFloat;
    // Age, expire and move what is alive.
    Vec3 gravity{0, -kGravity * gravityModifier, 0};
    // Local velocities are in the object's frame, so gravity is turned into it to keep pulling
    // down in the world.
    if (simulationSpace == ParticleSpace::Local && gravityModifier != 0) {
        gravity = transform().InverseTransformDirection(gravity);
    }
    // Survivors are packed to the front in their order; out never passes i, so no unread particle
    // is overwritten.
    size_t out = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dtFloat;
        if (p.age + kEps >= p.lifetime) {
            continue;
        }
        p.velocity += gravity * dtFloat;
        p.position += p.velocity * dtFloat;
        particles_[out++] = p;
    }
    particles_.resize(out);

    // Emit for this frame's share of the cycle(s).
    if (playing_ && emitting_) {
        const double cycle = std::max(static_cast<double>(duration), 0.01);
        double remaining = dt;
        // A long frame is cut at cycle ends so that each cycle gets its burst: at 4.5 s of a 5 s
        // loop, a 1 s frame runs 0.5 s, restarts, bursts and runs 0.5 s more. The guard bounds the
        // work when cycles are very short.
        for (int guard = 0; guard < 1000 && remaining > 0; ++guard) {
            if (!burstDone_) {
                burstDone_ = true;
                Emit(burstCount);
            }
            const double step = std::min(remaining, cycle - cycleTime_);
            emitCarry_ += std::max(0.0, static_cast<double>(emissionRate)) * step;
            // Fractions carry over: 30 per second at 60 frames per second adds 0.5 a frame, one
            // particle every second frame. kEps may leave the carry just below 0, which the next
            // frames make up.
            const double whole = std::floor(emitCarry_ + kEps);
            if (whole >= 1) {
                emitCarry_ -= whole;
                Emit(static_cast<int>(std::min(whole, 1e6)));
            }
            cycleTime_ += step;
            remaining -= step;
            if (cycleTime_ + kEps >= cycle) {
                if (loop) {
                    cycleTime_ = 0;
                    burstDone_ = false;
                } else {
                    emitting_ = false;
                    break;
                }
            }
        }
    }
    // A one-shot counts as playing until its last particle has expired.
    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
    }
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

Vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.velocity : transform().TransformVector(p.velocity);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    float t = Mathf::Clamp01(p.age / p.lifetime);
    return startSize * Mathf::Lerp(sizeOverLifeStart, sizeOverLifeEnd, t);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    return Color::Lerp(colorOverLifeStart, colorOverLifeEnd, Mathf::Clamp01(p.age / p.lifetime));
}

Bounds ParticleSystem::bounds() const {
    Bounds b;
    b.center = transform().position();
    if (particles_.empty()) {
        return b;
    }
    // Starting from a live particle keeps an emitter that has moved away from stretching the box.
    b.center = WorldPosition(particles_[0]);
    float maxSize = 0;
    for (const Particle& p : particles_) {
        b.Encapsulate(WorldPosition(p));
        maxSize = std::max(maxSize, SizeOf(p));
    }
    b.extents += Vec3{maxSize, maxSize, maxSize} * 0.5f;
    return b;
}

} // namespace platform
