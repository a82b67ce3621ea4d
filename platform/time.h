// Clocks of the running engine.
#pragma once

#include <cstdint>

namespace pf {

class Time {
public:
    static float deltaTime();          // scaled
    static float unscaledDeltaTime();
    static float time();               // scaled seconds since start-up
    static float unscaledTime();
    static float realtimeSinceStartup();  // monotonic, from the engine's real clock
    static float fixedDeltaTime() { return 0.02f; }
    static float timeScale();
    static void SetTimeScale(float scale);
    static int frameCount();
    static int64_t UtcNowMs();
};

class Application {
public:
    static void SetTargetFrameRate(int fps);
    static int targetFrameRate();
    static bool isPlaying() { return true; }
};

}  // namespace pf
