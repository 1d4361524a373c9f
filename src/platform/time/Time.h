// Game time: the real frame time times the time scale. Everything timed in the game
// (delayed calls, routines, tweens, physics) runs on it, so a time scale of 0 freezes them all.
#pragma once

#include <cstdint>

namespace platform {

struct TimeState {
    double time = 0;          // game seconds since start
    double unscaledTime = 0;  // real seconds since start
    float deltaTime = 0;      // game seconds of this frame (0.02 inside a physics step)
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.1f; // real frame time cap: a returning tab must not make a huge step
    int maxStepsPerFrame = 8;
    int64_t frameCount = 0;
    double fixedAccumulator = 0;
    bool inFixedStep = false;
};

// Timers compare sums of frame times with sums of delays. Delays and the time scale arrive as
// floats (0.1f is 1.5e-9 above 0.1, 0.01f is 2e-8 below 0.01), so the slack must cover float
// rounding, or a wait of exactly six frames takes seven; it stays far below a frame at the
// smallest time scale in use (1/60 s at 0.01 is 1.7e-4).
inline constexpr double kTimeSlack = 1e-6;

// What behaviours read; all of it is the running engine's.
class Time {
public:
    static float deltaTime();          // fixedDeltaTime inside a physics step
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale); // clamped to 0 … 100
    static float fixedDeltaTime();
    static int64_t frameCount();
};

} // namespace platform
