// Steering by tilting the phone: the device's sideways acceleration, smoothed by a low-pass
// filter, becomes a −1 … +1 steering input around a calibrated zero. With `sking` on it shows
// the raw and smoothed readings on screen for tuning.
//
// Every GetAccelerometerInput call steps the filter once, so read it once a frame (the labels
// read it too while `sking` is on).
#pragma once

#include "platform/Behaviours.h"

namespace game {

class AccelerometerMovement : public platform::Behaviour {
public:
    float accel_y_zero = 0;
    float sensitiveness = 1;
    float AccelerometerUpdateInterval = 0.01666667f;
    float LowPassKernelWidthInSeconds = 1;
    float accel = 0;
    float LowPassFilterFactor = AccelerometerUpdateInterval / LowPassKernelWidthInSeconds;
    platform::Vec3 lowPassValue;
    bool isFliped = false;
    bool sking = false;

    static void Reflect(platform::Registrar<AccelerometerMovement>& r);

    void Awake() override;
    void Update() override;

    // Back to the default tuning with an empty filter; the filter factor is left as set.
    void OnStart();
    platform::Vec3 LowPassFilterAccelerometer();
    float GetAccelerometerInput();
};

} // namespace game
