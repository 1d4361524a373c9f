/*
 * Registers the wave and drag fields for scene data and, at start, turns the object's collider
 * into a trigger.
 */
#include "ship/WaterSurface.h"

#include "platform/physics/Collider.h"

namespace game {

using namespace platform;

void WaterSurface::Reflect(Registrar<WaterSurface>& r) {
    r.Field<&WaterSurface::waveFreq1>("waveFreq1")
        .Field<&WaterSurface::waveXMotion1>("waveXMotion1")
        .Field<&WaterSurface::waveYMotion1>("waveYMotion1")
        .Field<&WaterSurface::waveFreq2>("waveFreq2")
        .Field<&WaterSurface::waveXMotion2>("waveXMotion2")
        .Field<&WaterSurface::waveYMotion2>("waveYMotion2")
        .Field<&WaterSurface::waveFreq3>("waveFreq3")
        .Field<&WaterSurface::waveXMotion3>("waveXMotion3")
        .Field<&WaterSurface::waveYMotion3>("waveYMotion3")
        .Field<&WaterSurface::waterDragFactor>("waterDragFactor");
}

void WaterSurface::Start() {
    Collider* collider = GetComponent<Collider>();
    // Without a collider there is nothing to convert, so a warning naming the object is logged and
    // the rest of the scene carries on; returning here also keeps the write below off a null
    // pointer.
    if (!collider) {
        LogWarning("WaterSurface on " + gameObject().name() + ": no collider to make a trigger of");
        return;
    }
    collider->isTrigger = true;
}

} // namespace game
