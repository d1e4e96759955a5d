#include <string>

#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Device.h"
#include "platform/storage/PreferenceStore.h"

// The settings panel edits copies held by the controller; saving applies and stores them,
// discarding reads the stored values back.

namespace tf {
namespace {

constexpr int kGraphicsLevels = 3;

void showMark(const Ref<GameObject>& mark, bool on) {
  if (GameObject* g = mark.get()) g->SetActive(on);
}

bool readMusic(PreferenceStore& prefs) {
  std::string v = prefs.getString("Music", "True");
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v != "false";
}

}  // namespace

void MainMenuController::registerSettingsOperations() {
  RegisterMessage("ShowSettings", [this](const MessageArg&) { ShowSettings(); });
  RegisterMessage("Settings", [this](const MessageArg&) { Settings(); });
  RegisterMessage("SelectGraphicsSetting",
                  [this](const MessageArg& a) { SelectGraphicsSetting(ArgInt(a)); });
  RegisterMessage("ToggleMusicSetting", [this](const MessageArg& a) {
    if (std::holds_alternative<std::monostate>(a))
      ToggleMusicSetting();
    else
      ToggleMusicSetting(ArgBool(a));
  });
  RegisterMessage("ToggleInvertYAxisSetting", [this](const MessageArg& a) {
    if (std::holds_alternative<std::monostate>(a))
      ToggleInvertYAxisSetting();
    else
      ToggleInvertYAxisSetting(ArgBool(a));
  });
  RegisterMessage("SaveSettings", [this](const MessageArg&) { SaveSettings(); });
  RegisterMessage("DiscardSettings", [this](const MessageArg&) { DiscardSettings(); });
}

void MainMenuController::ShowSettings() {
  if (AudioSource* s = audioSource.get()) s->PlayOneShot(Button_Sound);
  SelectGraphicsSetting(graphicsQuality);
  ToggleMusicSetting(music);
  ToggleInvertYAxisSetting(invertYAxis);
  showMark(settingsPanel, true);
}

void MainMenuController::Settings() { showMark(settingsPanel, true); }

void MainMenuController::SelectGraphicsSetting(int n) {
  // Only a level that has a mark can be chosen.
  if (n < 0 || n >= kGraphicsLevels) return;
  graphicsQuality = n;
  for (const Ref<GameObject>& mark : graphicsLevelButtons) showMark(mark, false);
  if (static_cast<std::size_t>(n) < graphicsLevelButtons.size())
    showMark(graphicsLevelButtons[static_cast<std::size_t>(n)], true);
}

void MainMenuController::ToggleMusicSetting(bool isOn) {
  music = isOn;
  showMark(musicToggle, isOn);
}
void MainMenuController::ToggleMusicSetting() { ToggleMusicSetting(!music); }

void MainMenuController::ToggleInvertYAxisSetting(bool isOn) {
  invertYAxis = isOn;
  showMark(invertYAxisToggle, isOn);
}
void MainMenuController::ToggleInvertYAxisSetting() { ToggleInvertYAxisSetting(!invertYAxis); }

void MainMenuController::SaveSettings() {
  if (AudioSource* s = audioSource.get()) s->PlayOneShot(Button_Sound);
  SaveGraphicsSetting();
  SaveMusicSetting();
  SaveInvertYAxisSetting();
  showMark(settingsPanel, false);
}

void MainMenuController::DiscardSettings() {
  if (AudioSource* s = audioSource.get()) s->PlayOneShot(Button_Sound);
  PreferenceStore& prefs = PreferenceStore::shared();
  int g = prefs.getInt("Graphics", 1);
  graphicsQuality = g >= 0 && g < kGraphicsLevels ? g : 1;
  music = readMusic(prefs);
  int axis = prefs.getInt("YAxisInvertMultiplier", 1);
  if (axis == 1) invertYAxis = false;
  if (axis == -1) invertYAxis = true;
  showMark(settingsPanel, false);
}

void MainMenuController::SaveGraphicsSetting() {
  static constexpr int kHeights[kGraphicsLevels] = {576, 720, 900};
  if (graphicsQuality >= 0 && graphicsQuality < kGraphicsLevels)
    GameManager::SetScreenResolution(kHeights[graphicsQuality]);
  PreferenceStore::shared().setInt("Graphics", graphicsQuality);
}

void MainMenuController::SaveMusicSetting() {
  if (AudioSource* s = musicAudioSource.get()) s->setEnabled(music);
  if (AudioSource* s = GamaBgAudioSource.get()) s->setEnabled(music);
  PreferenceStore::shared().setString("Music", music ? "True" : "False");
}

void MainMenuController::SaveInvertYAxisSetting() {
  PreferenceStore::shared().setInt("YAxisInvertMultiplier", invertYAxis ? -1 : 1);
}

}  // namespace tf
