#pragma once
// The frame clock of the running engine. Game time advances by the frame time times the time
// scale, so a time scale of 0 stops waits, countdowns and movement.
#include <cstdint>

namespace qv {

struct Clock {
    double time = 0.0;             // game seconds since the engine started
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;        // game seconds this frame
    double frameDelta = 0.0;       // the same, unrounded: sums of it keep exact time
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;  // physics runs at 50 Hz of game time
    double fixedAccumulator = 0.0;
    std::int64_t frameCount = 0;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static std::int64_t frameCount();
};

}  // namespace qv
