#include "platform/render/AutoQuality.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/render/ParticleSystem.h"

namespace tf {

namespace {
// Cheapest things go first: anti-aliasing and soft shadows cost more than they show, scale
// goes last because it blurs.
constexpr AutoQuality::Step kLadder[AutoQuality::kSteps] = {
    {1.0f, ShadowQuality::Soft, 1024, 4, 1.0f, 2}, {1.0f, ShadowQuality::Hard, 512, 2, 1.0f, 1},
    {0.9f, ShadowQuality::Hard, 512, 0, 0.75f, 1}, {0.8f, ShadowQuality::Off, 512, 0, 0.75f, 0},
    {0.7f, ShadowQuality::Off, 512, 0, 0.5f, 0},   {0.6f, ShadowQuality::Off, 512, 0, 0.5f, 0},
};
// A window with more than this share of frames over budget steps down; one with nearly all
// frames well under it counts toward a step up.
constexpr double kSlowShare = 0.2;
constexpr double kQuickShare = 0.9;
constexpr double kQuickFraction = 0.7;  // of the budget: room for the next step's cost
constexpr int kCalmWindowsToRise = 3;
constexpr int kLongWindow = 120;
}  // namespace

const AutoQuality::Step& AutoQuality::step(int index) {
  return kLadder[std::clamp(index, 0, kSteps - 1)];
}

AutoQuality::AutoQuality(double budgetMs) : budgetMs_(std::max(1.0, budgetMs)) {}

bool AutoQuality::IsSoftwareRenderer(std::string_view glRenderer) {
  std::string s(glRenderer);
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software"}) {
    if (s.find(name) != std::string::npos) return true;
  }
  return false;
}

void AutoQuality::startAt(int index) {
  current_ = std::clamp(index, 0, kSteps - 1);
  frames_ = slow_ = quick_ = calmWindows_ = 0;
}

void AutoQuality::limitTo(int best) {
  best_ = std::clamp(best, 0, kSteps - 1);
  if (current_ < best_) move(best_);
}

void AutoQuality::move(int to) {
  current_ = std::clamp(to, 0, kSteps - 1);
  frames_ = slow_ = quick_ = 0;
  calmWindows_ = 0;
}

bool AutoQuality::frame(double ms) {
  ++frames_;
  if (ms > budgetMs_ * 1.15) ++slow_;
  if (ms < budgetMs_ * kQuickFraction) ++quick_;
  if (frames_ < windowFrames_) return false;
  const int frames = frames_;
  const bool slow = slow_ > frames * kSlowShare;
  const bool quick = quick_ >= frames * kQuickShare;
  frames_ = slow_ = quick_ = 0;
  // After the first seconds, windows lengthen: in play a step changes only on a trend.
  if (++windowsSeen_ >= 6) windowFrames_ = kLongWindow;
  if (barredWindows_ > 0 && --barredWindows_ == 0) barredStep_ = -1;
  ++sinceRise_;
  if (slow) {
    if (current_ + 1 >= kSteps) return false;
    // Leaving a step soon after rising to it bars it, each time for longer.
    if (sinceRise_ <= 2) {
      barredStep_ = current_;
      barredWindows_ = barLength_;
      barLength_ = std::min(barLength_ * 2, 256);
    }
    move(current_ + 1);
    return true;
  }
  calmWindows_ = quick ? calmWindows_ + 1 : 0;
  if (calmWindows_ >= kCalmWindowsToRise && current_ > best_ && current_ - 1 != barredStep_) {
    move(current_ - 1);
    sinceRise_ = 0;
    return true;
  }
  return false;
}

void AutoQuality::apply(const Step& s) {
  RenderSettings::shadowQuality = s.shadows;
  RenderSettings::shadowResolution = s.shadowResolution;
  RenderSettings::msaaSamples = s.msaaSamples;
  RenderSettings::renderHeight = 0;
  RenderSettings::renderScale = s.renderScale;
  ParticleSystem::density = s.particleDensity;
}

}  // namespace tf
