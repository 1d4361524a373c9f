#include "platform/water/Ocean.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform {

// A Ref, not a pointer: it reads null once the ocean is gone, and handles never match an
// object of another engine.
Ref<Ocean> Ocean::active_;

void Ocean::Reflect(Registrar<Ocean>& r) {
    r.Field<&Ocean::waveScale>("waveScale");
}

float Ocean::WaveTime() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        return 0;
    }
    const TimeState& t = e->time();
    // Inside the step loop the time still owed to steps is the accumulator; what is left is
    // the start of the step being run.
    return static_cast<float>(t.inFixedStep ? t.time - t.fixedAccumulator : t.time);
}

Ocean* Ocean::Active() {
    if (Ocean* o = active_.get(); o && o->isActiveAndEnabled()) {
        return o;
    }
    // Another engine's ocean was the last enabled, or it went: look in the running one.
    Engine* e = Engine::CurrentOrNull();
    if (!e) {
        return nullptr;
    }
    for (Ocean* o : e->world().FindObjectsOfType<Ocean>()) {
        if (o->isActiveAndEnabled()) {
            active_ = o;
            return o;
        }
    }
    return nullptr;
}

void Ocean::OnEnable() {
    active_ = this;
}

void Ocean::OnDisable() {
    if (active_.get() != this) {
        return;
    }
    active_ = nullptr; // the next Active() finds another one, if any
}

float Ocean::Scale() const {
    if (std::isfinite(waveScale) && waveScale >= 0) {
        return waveScale;
    }
    static bool warned = false;
    if (!warned) {
        warned = true;
        LogWarning("Ocean waveScale must be 0 or more; using 1");
    }
    return 1;
}

OceanSurface Ocean::Surface() const {
    return {&waves, transform().position().y, WaveTime(), Scale()};
}

float Ocean::HeightAt(float x, float z) const {
    return Surface().HeightAt(x, z);
}

Vec3 Ocean::NormalAt(float x, float z) const {
    float dhdx, dhdz;
    WaveSlope(waves, x, z, WaveTime(), Scale(), dhdx, dhdz);
    return Vec3{-dhdx, 1, -dhdz}.Normalized();
}

} // namespace platform
