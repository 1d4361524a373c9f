/*
 * Smooths the device's acceleration and turns its y part into a steering value.
 * GetAccelerometerInput advances the filter through LowPassFilterAccelerometer, then applies zero
 * point, gain, limits and direction. The filter's state is lowPassValue, which Awake seeds from
 * the device and OnStart empties.
 */
#include "ship/AccelerometerMovement.h"

#include "platform/ui/DebugLabel.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace game {
namespace {

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// A broken reading leaves the filter where it is; a broken filter restarts from the reading.
float MoveBy(float from, float to, float t) {
    // With both values broken the result is 0.
    if (!std::isfinite(to)) {
        return std::isfinite(from) ? from : 0.0f;
    }
    return std::isfinite(from) ? platform::Mathf::Lerp(from, to, t) : to;
}

} // namespace

void AccelerometerMovement::Reflect(platform::Registrar<AccelerometerMovement>& r) {
    r.Field<&AccelerometerMovement::accel_y_zero>("accel_y_zero")
        .Field<&AccelerometerMovement::sensitiveness>("sensitiveness")
        .Field<&AccelerometerMovement::AccelerometerUpdateInterval>("AccelerometerUpdateInterval")
        .Field<&AccelerometerMovement::LowPassKernelWidthInSeconds>("LowPassKernelWidthInSeconds")
        .Field<&AccelerometerMovement::accel>("accel")
        .Field<&AccelerometerMovement::LowPassFilterFactor>("LowPassFilterFactor")
        .Field<&AccelerometerMovement::lowPassValue>("lowPassValue")
        .Field<&AccelerometerMovement::isFliped>("isFliped")
        .Field<&AccelerometerMovement::sking>("sking")
        .Method<&AccelerometerMovement::OnStart>("OnStart");
}

void AccelerometerMovement::Awake() {
    // Starting from the current reading, the filter does not sweep in from zero.
    lowPassValue = platform::GetInput().Acceleration();
}

void AccelerometerMovement::Update() {
    if (!sking) {
        return;
    }
    const float top = static_cast<float>(platform::GetInput().ScreenHeight());
    platform::DebugLabel::Draw({20, top - 60, 700, 40},
                               "acceleration X is " + Number(platform::GetInput().Acceleration().x));
    platform::DebugLabel::Draw({20, top - 110, 700, 40},
                               "Smooth acce X is " + Number(GetAccelerometerInput()));
}

void AccelerometerMovement::OnStart() {
    sensitiveness = 1;
    AccelerometerUpdateInterval = 0.01666667f;
    LowPassKernelWidthInSeconds = 1;
    // Unlike after Awake, the next readings sweep in from zero.
    lowPassValue = platform::Vec3::Zero();
}

platform::Vec3 AccelerometerMovement::LowPassFilterAccelerometer() {
    const platform::Vec3 device = platform::GetInput().Acceleration();
    // The weight applies per call, not per second. The default is about 1/60, so a filter at 0
    // with a reading of 0.6 moves to 0.01. A broken weight counts as 0 and holds the filter still.
    const float t = std::isfinite(LowPassFilterFactor) ? platform::Mathf::Clamp01(LowPassFilterFactor) : 0.0f;
    lowPassValue = {MoveBy(lowPassValue.x, device.x, t), MoveBy(lowPassValue.y, device.y, t),
                    MoveBy(lowPassValue.z, device.z, t)};
    return lowPassValue;
}

float AccelerometerMovement::GetAccelerometerInput() {
    // With a zero point of 0 and a gain of 2, a smoothed y of 0.3 gives -0.6, or 0.6 when isFliped
    // is set.
    float r = accel_y_zero - LowPassFilterAccelerometer().y * sensitiveness;
    // Infinite settings can produce NaN, as infinity minus infinity does; that becomes no steering
    // at all.
    r = std::isnan(r) ? 0.0f : platform::Mathf::Clamp(r, -1.0f, 1.0f);
    accel = isFliped ? -r : r;
    return accel;
}

} // namespace game
