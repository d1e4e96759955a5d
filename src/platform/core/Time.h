#pragma once

#include <cstdint>

namespace tf {

/// Frame and physics time. Game time advances by the frame time times the time scale;
/// real time ignores the scale. Inside FixedUpdate, deltaTime is the fixed step.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float timeSinceLevelLoad();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  static float timeScale();
  static void setTimeScale(float scale);
  /// While held (a full-screen interruption such as an ad covers the game), game time stands
  /// still whatever the time scale; scales set meanwhile apply once it is let go.
  static void holdGameTime(bool held);
  static bool gameTimeHeld();
  static int frameCount();
  /// Game time in microseconds (exact, for waits).
  static std::int64_t gameMicros();
  static std::int64_t realMicros();
};

/// Process-wide application settings.
class Application {
 public:
  /// Frames per second the window backend paces to; 0 means the platform default.
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  static void Quit();
  static bool quitRequested();
  /// True when running without a window (headless runs and tests).
  static bool isHeadless();
  static void setHeadless(bool headless);
};

}  // namespace tf
