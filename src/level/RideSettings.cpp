#include "level/RideSettings.h"

#include <cctype>
#include <string>

#include "data/PreferenceKeys.h"
#include "level/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/PreferenceStore.h"

namespace tf {

void RideSettings::Awake() {
  PreferenceStore& prefs = PreferenceStore::shared();
  yAxisInvertMultiplier = prefs.getInt("YAxisInvertMultiplier", 1) == -1 ? -1 : 1;
  if (InputSystem* in = Input::system())
    in->yAxisInvertMultiplier = static_cast<float>(yAxisInvertMultiplier);
  if (prefs.hasKey("Music")) {
    std::string v = prefs.getString("Music", "True");
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    AudioListener::setBusVolume(AudioBus::Music, v == "false" ? 0.0f : 1.0f);
  }
  // In a window on the automatic level the measured frame times choose the look.
  const bool automatic = PreferenceKeys::getInt(PreferenceKeys::GraphicsAuto) == 1 &&
                         RenderDevice::current() && RenderDevice::current()->window();
  if (prefs.hasKey("Graphics") && !automatic) ApplyGraphicsLevel(prefs.getInt("Graphics", 1));
}

void RideSettings::ApplyGraphicsLevel(int level) {
  static constexpr int kHeights[QualitySettings::kLevels] = {576, 720, 900};
  if (level < 0 || level >= QualitySettings::kLevels) return;
  RenderSettings::renderScale = 0.0f;  // the automatic level's, not the player's
  QualitySettings::SetQualityLevel(level);
  GameManager::SetScreenResolution(kHeights[level]);
}

void RideSettings::OnDestroy() {
  // The menu's focus navigation reads the same stick: it keeps the usual sense.
  if (InputSystem* in = Input::system()) in->yAxisInvertMultiplier = 1.0f;
}

}  // namespace tf
