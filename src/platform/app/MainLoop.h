#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tf {

class Engine;
class RenderDevice;

/// How the loop runs: headless (fixed frame time, no window, as fast as it can) or in a window
/// paced to the display: the swap waits for it where the driver syncs to it, a timer at the
/// display's refresh rate (or the lower target frame rate) holds each frame back otherwise. A
/// hidden or minimised window is not drawn and runs a few frames a second.
struct LoopConfig {
  bool headless = true;
  /// Render offscreen even when headless (screenshots of headless runs).
  bool offscreenRendering = false;
  double frameDt = 1.0 / 120.0;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::string title = "trailflip";
};

/// Drives Engine::frame until the game quits or a hook says stop.
class MainLoop {
 public:
  MainLoop(Engine& engine, LoopConfig config);
  ~MainLoop();

  /// Opens the window or offscreen context when the config asks for one. On failure returns
  /// the message to print (naming SDL's error and --headless); empty on success.
  std::string open();
  /// Runs frames; returns when Application::Quit is called or afterFrame returns false.
  void run();
  /// Runs exactly one frame (tests, tools).
  void step();

  /// Called after every frame; return false to end the loop.
  std::function<bool()> afterFrame;
  /// A window's shown frame: the milliseconds it took from its start until it was shown
  /// (drawing and the swap included, the wait for the next frame's turn not), loading frames
  /// left out as in frameTimes().
  std::function<void(double busyMs)> frameShown;
  /// Given the time the loop chose for the next frame (microseconds), returns the one to run
  /// it with: a recorder keeps it, a replay gives back the recorded one.
  std::function<std::int64_t(std::int64_t dtMicros)> frameTime;
  /// Runs the frame in place of the engine's own (a run being watched again drives its own
  /// frames and draws between them).
  std::function<void(std::int64_t dtMicros)> runFrame;
  /// Sees every window event (an SDL_Event*) after the loop's own handling: input goes here.
  std::function<void(const void* sdlEvent)> eventHook;

  RenderDevice* device() const { return device_.get(); }
  std::int64_t framesRun() const { return frames_; }
  /// Real seconds the loop has run, measured on the wall clock.
  double wallSeconds() const;

  /// Wall-clock frame times of a window, from one shown frame to the next, in milliseconds;
  /// frames that load a scene (and the first frame after) are left out as loading time.
  struct FrameTimes {
    double p50 = 0, p95 = 0, p99 = 0, max = 0;
    std::int64_t frames = 0, over100 = 0;
  };
  FrameTimes frameTimes() const;

  /// Frames a second a window is held to: the display's refresh rate (60 where it reports
  /// none), or the target frame rate when that is lower.
  int pacedFrameRate() const;
  /// A minimised or hidden window: nothing is drawn.
  bool windowHidden() const;
  /// Microseconds to sleep after a frame that took `elapsed` of its `period`: none when a
  /// millisecond or less is left; otherwise what is left less how late the last sleep woke
  /// (up to 2 ms), so frames keep the period on average rather than the period plus the
  /// timer's lateness.
  static std::int64_t sleepMicros(std::int64_t period, std::int64_t elapsed,
                                  std::int64_t lastLateness);
  /// Frames of a window that showed nothing new and so were neither drawn nor swapped.
  std::int64_t restingFrames() const { return restingFrames_; }
  /// CPU time of the whole process (every thread, the driver's too) since run() began, as a
  /// share of the wall time: 100 is one core kept busy.
  double cpuPercent() const;
  /// The most memory the process has had resident so far, in megabytes (MiB).
  static double peakResidentMB();
  /// Seconds from the start of the process to the first frame a window showed (-1 before).
  double launchSeconds() const { return launchSeconds_; }

 private:
  std::int64_t nextHeadlessMicros();
  void pollEvents();
  void readRefreshRate();
  void pace(std::int64_t frameStart);

  Engine& engine_;
  LoopConfig config_;
  std::unique_ptr<RenderDevice> device_;
  std::int64_t frames_ = 0;
  std::int64_t startTicks_ = 0;
  std::int64_t lastTicks_ = 0;
  bool paused_ = false;
  std::vector<float> frameMillis_;
  std::int64_t lastShownMicros_ = 0;
  std::int64_t loadsSeen_ = 0;
  int loadingFrames_ = 0;
  int refreshHz_ = 60;
  std::int64_t restingFrames_ = 0;
  std::int64_t startCpuMicros_ = 0;
  double launchSeconds_ = -1.0;
  std::int64_t sleepLateMicros_ = 0;  // how much longer than asked the last pacing sleep took
};

}  // namespace tf
