#pragma once

#include <memory>
#include <string>

namespace tf {

class MainLoop;

/// The automatic graphics level of a window: while "GraphicsAuto" is 1 the frames' measured
/// times choose the render scale, shadows and particles, and "Graphics" stores the level in
/// use; a player's own pick (which turns "GraphicsAuto" to 0) is left alone. Headless runs
/// draw nothing and never attach it.
class AutoGraphics {
 public:
  /// Hooks a window's loop; does nothing without a window.
  static void Attach(MainLoop& loop);
  /// Starts it for a device of this GL_RENDERER text and frame rate (Attach does this).
  static void Start(const std::string& glRenderer, int frameRate);
  /// One shown frame of `busyMs` (the window's loop calls it).
  static void FrameShown(double busyMs);
  static void Stop();
  /// The running one, or null.
  static AutoGraphics* instance();
  /// Whether the automatic level is in force now (levels leave the render settings to it).
  static bool active();

  ~AutoGraphics();
  int step() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tf
