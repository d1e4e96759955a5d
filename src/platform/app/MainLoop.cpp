#include "platform/app/MainLoop.h"

#include <SDL.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Renderer.h"

namespace tf {
namespace {

// A window nobody sees still runs (music, timers, the daily clock), a few frames a second.
constexpr int kHiddenFrameRate = 10;

std::int64_t processCpuMicros() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  auto micros = [](const timeval& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000 + static_cast<std::int64_t>(t.tv_usec);
  };
  return micros(u.ru_utime) + micros(u.ru_stime);
}

// Seconds since this process was started (its libraries' loading included).
double secondsSinceLaunch() {
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (!f) return 0.0;
  char buf[1024];
  const std::size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
  std::fclose(f);
  buf[n] = 0;
  // Field 22, the start time in clock ticks after boot, counted past the command's ")".
  const char* p = std::strrchr(buf, ')');
  unsigned long long start = 0;
  for (int field = 2; p && *p && field < 22; ++p) {
    if (*p == ' ') ++field;
  }
  if (!p || std::sscanf(p, "%llu", &start) != 1) return 0.0;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
         static_cast<double>(start) / ticks;
}

std::int64_t wallMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void broadcastPause(Engine& engine, bool paused) {
  auto list = engine.behaviours();
  for (Behaviour* b : list) {
    if (b && b->isActiveAndEnabled()) b->OnApplicationPause(paused);
  }
}

void broadcastQuit(Engine& engine) {
  auto list = engine.behaviours();
  for (Behaviour* b : list) {
    if (b && b->isActiveAndEnabled()) b->OnApplicationQuit();
  }
}

}  // namespace

MainLoop::MainLoop(Engine& engine, LoopConfig config)
    : engine_(engine), config_(std::move(config)) {
  engine_.headless = config_.headless;
  startTicks_ = lastTicks_ = wallMicros();
}

MainLoop::~MainLoop() = default;

std::string MainLoop::open() {
  if (config_.headless && !config_.offscreenRendering) return {};
  device_ = std::make_unique<RenderDevice>();
  DeviceOptions o;
  o.width = config_.width;
  o.height = config_.height;
  o.title = config_.title;
  o.offscreen = config_.headless;
  o.vsync = !config_.headless;
  // The renderer draws the 3D view into its own multisampled target and the interface
  // smooths its own edges: a multisampled window would only hold memory (22 MB at 720p).
  o.msaaSamples = 0;
  DeviceResult r = device_->create(o);
  if (!r) {
    device_.reset();
    return RenderDevice::failureMessage(r);
  }
  if (config_.fullscreen && device_->window()) {
    SDL_SetWindowFullscreen(device_->window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  readRefreshRate();
  return {};
}

void MainLoop::readRefreshRate() {
  refreshHz_ = 60;
  SDL_Window* w = device_ ? device_->window() : nullptr;
  const int display = w ? SDL_GetWindowDisplayIndex(w) : -1;
  SDL_DisplayMode mode;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    refreshHz_ = mode.refresh_rate;
}

int MainLoop::pacedFrameRate() const {
  const int target = Application::targetFrameRate();
  return target > 0 ? std::min(target, refreshHz_) : refreshHz_;
}

bool MainLoop::windowHidden() const {
  SDL_Window* w = device_ ? device_->window() : nullptr;
  return w && (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

std::int64_t MainLoop::sleepMicros(std::int64_t period, std::int64_t elapsed,
                                   std::int64_t lastLateness) {
  const std::int64_t left = period - elapsed;
  if (left <= 1000) return 0;
  return std::max<std::int64_t>(0, left - std::clamp<std::int64_t>(lastLateness, 0, 2000));
}

void MainLoop::pace(std::int64_t frameStart) {
  const int fps = windowHidden() ? kHiddenFrameRate : pacedFrameRate();
  // A swap that waited for the display has used up the frame's share already; a driver that
  // does not wait leaves the rest to sleep out.
  const std::int64_t start = wallMicros();
  const std::int64_t sleep = sleepMicros(1000000 / fps, start - frameStart, sleepLateMicros_);
  sleepLateMicros_ = 0;
  if (sleep <= 0) return;
  std::this_thread::sleep_for(std::chrono::microseconds(sleep));
  sleepLateMicros_ = wallMicros() - start - sleep;
}

double MainLoop::wallSeconds() const {
  return static_cast<double>(wallMicros() - startTicks_) * 1e-6;
}

std::int64_t MainLoop::nextHeadlessMicros() {
  // Frame boundaries land on exact multiples of the frame time, so 120 frames of 1/120 s make
  // exactly one second of game time.
  double dtMicros = config_.frameDt * 1e6;
  auto at = [&](std::int64_t n) {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(n) * dtMicros));
  };
  return at(frames_ + 1) - at(frames_);
}

void MainLoop::pollEvents() {
  // A headless run has no window, but scripted input may still arrive on SDL's queue.
  const bool window = device_ && device_->window();
  if (!window && SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine_.quitRequested = true;
        break;
      case SDL_KEYDOWN:
        if (window && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          bool full = SDL_GetWindowFlags(device_->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(device_->window(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) readRefreshRate();
        // What was on screen may be gone (uncovered, resized, shown again): draw it anew.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          if (Renderer* r = engine_.findSystem<Renderer>()) r->invalidate();
        }
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          if (!paused_) broadcastPause(engine_, paused_ = true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                   e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          if (paused_) broadcastPause(engine_, paused_ = false);
        }
        break;
      default:
        break;
    }
    if (eventHook) eventHook(&e);
  }
}

void MainLoop::step() {
  const std::int64_t stepStart = wallMicros();
  std::int64_t dt;
  if (config_.headless) {
    dt = nextHeadlessMicros();
  } else {
    std::int64_t now = wallMicros();
    dt = std::clamp<std::int64_t>(now - lastTicks_, 0, 250000);
    lastTicks_ = now;
  }
  if (frameTime) dt = frameTime(dt);
  pollEvents();
  // Nobody sees a minimised window: the frame runs without drawing.
  const bool hidden = !config_.headless && windowHidden();
  const bool draws = engine_.renderFrames;
  if (hidden) engine_.renderFrames = false;
  // A window draws only the frames that differ from the one it shows.
  Renderer* renderer = config_.headless ? nullptr : engine_.findSystem<Renderer>();
  if (renderer) renderer->drawOnlyOnChange = true;
  if (runFrame) {
    // A copy: the call may end the watching that set it.
    const auto run = runFrame;
    run(dt);
  } else {
    engine_.frame(dt);
  }
  engine_.renderFrames = draws;
  const bool unchanged = renderer && engine_.renderFrames && !renderer->drewLastFrame();
  if (hidden || unchanged) {
    lastShownMicros_ = 0;  // the hidden or resting time is no frame time
    if (unchanged && !hidden) ++restingFrames_;
  } else if (device_ && !config_.headless) {
    device_->swap();
    if (launchSeconds_ < 0.0) launchSeconds_ = secondsSinceLaunch();
    const std::int64_t shown = wallMicros();
    if (engine_.scenesLoaded() != loadsSeen_) {
      loadsSeen_ = engine_.scenesLoaded();
      loadingFrames_ = 2;  // the frame that built the scene and the one that starts it
    }
    if (loadingFrames_ > 0) {
      --loadingFrames_;
    } else if (lastShownMicros_ > 0 && frameMillis_.size() < 2000000) {
      frameMillis_.push_back(static_cast<float>(shown - lastShownMicros_) * 1e-3f);
      if (frameShown) frameShown(static_cast<double>(shown - stepStart) * 1e-3);
    }
    lastShownMicros_ = shown;
  }
  ++frames_;
}

MainLoop::FrameTimes MainLoop::frameTimes() const {
  FrameTimes t;
  if (frameMillis_.empty()) return t;
  std::vector<float> sorted = frameMillis_;
  std::sort(sorted.begin(), sorted.end());
  auto at = [&](double q) {
    return static_cast<double>(
        sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))]);
  };
  t.p50 = at(0.50);
  t.p95 = at(0.95);
  t.p99 = at(0.99);
  t.max = sorted.back();
  t.frames = static_cast<std::int64_t>(sorted.size());
  t.over100 = sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 100.0f);
  return t;
}

double MainLoop::cpuPercent() const {
  const std::int64_t wall = wallMicros() - startTicks_;
  if (wall <= 0) return 0.0;
  return 100.0 * static_cast<double>(processCpuMicros() - startCpuMicros_) /
         static_cast<double>(wall);
}

double MainLoop::peakResidentMB() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0.0;
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void MainLoop::run() {
  startCpuMicros_ = processCpuMicros();
  startTicks_ = lastTicks_ = wallMicros();
  while (!engine_.quitRequested) {
    std::int64_t frameStart = wallMicros();
    step();
    if (afterFrame && !afterFrame()) break;
    if (!config_.headless) pace(frameStart);
  }
  broadcastQuit(engine_);
}

}  // namespace tf
