#pragma once

#include <string_view>

#include "platform/render/RenderSettings.h"

namespace tf {

/// Picks how much the renderer may spend from measured frame times: steps from the full look
/// down to a 0.6 scale 3D view without shadows and with fewer particles, until the frames
/// hold their budget. Steps down fast when frames run long, up slowly when they have room,
/// and a step that had to be left soon after being taken is not tried again for a while, so
/// the look does not swing back and forth.
class AutoQuality {
 public:
  /// One rung of the ladder; rung 0 is the full look.
  struct Step {
    float renderScale;  // of the window's height
    ShadowQuality shadows;
    int shadowResolution;
    int msaaSamples;
    float particleDensity;
    int level;  // the settings' graphics level it stands for (0 low .. 2 high)
  };
  static constexpr int kSteps = 6;
  static const Step& step(int index);

  /// budgetMs: the frame time to hold (1000 / the paced frame rate).
  explicit AutoQuality(double budgetMs = 1000.0 / 60.0);

  /// Software rasterizers (told by the GL_RENDERER text) start near the bottom.
  static bool IsSoftwareRenderer(std::string_view glRenderer);
  void startAt(int index);
  /// The best step it may rise to (0: the top of the ladder).
  void limitTo(int best);
  int best() const { return best_; }
  /// Feeds one shown frame's time; returns true when the step changed.
  bool frame(double ms);
  int current() const { return current_; }
  double budgetMs() const { return budgetMs_; }

  /// Puts a step in force: render scale, shadows, anti-aliasing and particle density.
  static void apply(const Step& s);

 private:
  void move(int to);

  double budgetMs_;
  int current_ = 0;
  int best_ = 0;
  // Frames of the window being measured, and how many of them ran over or well under.
  int frames_ = 0, slow_ = 0, quick_ = 0;
  int calmWindows_ = 0;   // windows in a row with room to spare
  int sinceRise_ = 1000;  // windows since the last step up
  // Where a step up was last undone, and for how many windows it stays barred.
  int barredStep_ = -1, barredWindows_ = 0, barLength_ = 4;
  int windowFrames_ = 30;  // short at first: the first seconds settle the step quickly
  int windowsSeen_ = 0;
};

}  // namespace tf
