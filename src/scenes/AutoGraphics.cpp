#include "scenes/AutoGraphics.h"

#include "data/PreferenceKeys.h"
#include "level/RideSettings.h"
#include "platform/app/MainLoop.h"
#include "platform/core/Log.h"
#include "platform/render/AutoQuality.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"

namespace tf {

namespace {
std::unique_ptr<AutoGraphics> gInstance;
// A software rasterizer starts without shadows at 0.8 scale, and rises no higher: what the
// steps above add (shadow shaders and maps, multisampled targets) is the process's own memory
// there, some 40 MB at 1280x720, and a resting menu's quick frames would climb to them.
constexpr int kSoftwareStart = 3;
constexpr int kSoftwareBest = kSoftwareStart;
}  // namespace

struct AutoGraphics::State {
  AutoQuality quality;
  bool on = false;
  int storedLevel = -1;
};

AutoGraphics::~AutoGraphics() = default;

AutoGraphics* AutoGraphics::instance() { return gInstance.get(); }

bool AutoGraphics::active() { return gInstance && gInstance->state_->on; }

int AutoGraphics::step() const { return state_->quality.current(); }

void AutoGraphics::Attach(MainLoop& loop) {
  RenderDevice* device = loop.device();
  if (!device || !device->window()) return;
  Start(device->rendererInfo(), loop.pacedFrameRate());
  loop.frameShown = [](double ms) { FrameShown(ms); };
}

void AutoGraphics::Stop() { gInstance.reset(); }

void AutoGraphics::Start(const std::string& renderer, int frameRate) {
  gInstance.reset(new AutoGraphics());
  auto& st = gInstance->state_;
  st = std::make_unique<State>();
  st->quality = AutoQuality(1000.0 / std::max(1, frameRate));
  const bool software = AutoQuality::IsSoftwareRenderer(renderer);
  st->quality.startAt(software ? kSoftwareStart : 0);
  if (software) st->quality.limitTo(kSoftwareBest);
  st->on = PreferenceKeys::getInt(PreferenceKeys::GraphicsAuto) == 1;
  if (st->on) AutoQuality::apply(AutoQuality::step(st->quality.current()));
  Log::info("graphics: ", st->on ? "automatic" : "the player's level", ", starting at step ",
            st->quality.current(), software ? " (software renderer)" : "");
}

void AutoGraphics::FrameShown(double busyMs) {
  if (!gInstance) return;
  State& st = *gInstance->state_;
  // Read each frame: the settings may switch it while playing.
  const bool on = PreferenceKeys::getInt(PreferenceKeys::GraphicsAuto) == 1;
  if (on != st.on) {
    st.on = on;
    st.storedLevel = -1;
    if (on) {
      st.quality.startAt(st.quality.current());
    } else {
      // The player's pick from now on.
      RideSettings::ApplyGraphicsLevel(PreferenceKeys::getInt(PreferenceKeys::Graphics));
    }
  }
  if (!st.on) return;
  if (st.quality.frame(busyMs))
    Log::info("graphics: step ", st.quality.current(), " at ", busyMs, " ms");
  // Put in force every frame: a scene load or the menu applies the stored level's preset.
  const AutoQuality::Step& s = AutoQuality::step(st.quality.current());
  AutoQuality::apply(s);
  if (s.level != st.storedLevel) {
    st.storedLevel = s.level;
    if (PreferenceKeys::getInt(PreferenceKeys::Graphics) != s.level) {
      PreferenceKeys::setInt(PreferenceKeys::Graphics, s.level);
    }
    QualitySettings::SetQualityLevel(s.level);
    AutoQuality::apply(s);
  }
}

}  // namespace tf
