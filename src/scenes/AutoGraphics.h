#pragma once

#include <memory>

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
  /// The running one, or null.
  static AutoGraphics* instance();
  /// Whether the automatic level is in force now (levels leave the render settings to it).
  static bool active();

  ~AutoGraphics();
  int step() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  void frame(double busyMs);
};

}  // namespace tf
