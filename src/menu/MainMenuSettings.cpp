/*
 * Moves the player's settings between the preferences, the edited copies, the panel's marks and
 * the running game. LoadSettings fills the copies at start-up, ShowSettings draws them, the
 * setters change a copy together with its mark, and SaveSettings applies and stores the result.
 * Graphics level, music and the inverted axis have fields of their own; the further settings share
 * settingValues and take their bounds from SettingRows.
 */
#include <cctype>
#include <string>

#include "data/PreferenceKeys.h"
#include "level/GameManager.h"
#include "menu/MainMenuController.h"
#include "menu/MenuMusic.h"
#include "menu/SettingRows.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/Device.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "ride/ThrottleLatch.h"
#include "services/CueLook.h"

// The settings panel edits copies held by the controller; saving applies and stores them,
// discarding reads the stored values back.

namespace tf {
namespace {

// Bounds the choice of a level and sizes the table of heights in SaveGraphicsSetting. Raising it
// without adding a height there would leave the new level with height 0.
constexpr int kGraphicsLevels = 3;
constexpr int kSettingsPages = 4;

void showMark(const Ref<GameObject>& mark, bool on) {
  if (GameObject* g = mark.get()) g->SetActive(on);
}

// Music is off just for "false" in any letter case; a missing key or any other text means on. The
// cast to unsigned char matters because tolower is undefined for negative values other than EOF.
bool readMusic(PreferenceStore& prefs) {
  std::string v = prefs.getString("Music", "True");
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v != "false";
}

// 1 and -1 are the only stored values that change the switch.
void readAxis(PreferenceStore& prefs, bool& invert) {
  // A missing key reads as 1, which means not inverted, while a stored 0 leaves the caller's value
  // standing.
  const int axis = prefs.getInt("YAxisInvertMultiplier", 1);
  if (axis == 1) invert = false;
  if (axis == -1) invert = true;
}

// The stored values of the further settings, each held to its row's bounds.
void readRows(std::map<std::string, int, std::less<>>& values) {
  for (const SettingRow& r : SettingRows()) values[r.key] = r.clamp(PreferenceKeys::getInt(r.key));
}

}  // namespace

void MainMenuController::registerSettingsOperations() {
  RegisterMessage("ShowSettings", [this](const MessageArg&) { ShowSettings(); });
  RegisterMessage("Settings", [this](const MessageArg&) { Settings(); });
  RegisterMessage("SelectGraphicsSetting",
                  [this](const MessageArg& a) { SelectGraphicsSetting(ArgInt(a)); });
  // A message without an argument flips the switch; one with an argument sets it to that value.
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
  RegisterMessage("SelectGraphicsAuto", [this](const MessageArg&) { SelectGraphicsAuto(); });
  RegisterMessage("SelectSettingsPage",
                  [this](const MessageArg& a) { SelectSettingsPage(ArgInt(a)); });
  RegisterMessage("ToggleSetting", [this](const MessageArg& a) { ToggleSetting(ArgString(a)); });
  RegisterMessage("SaveSettings", [this](const MessageArg&) { SaveSettings(); });
  RegisterMessage("DiscardSettings", [this](const MessageArg&) { DiscardSettings(); });
}

// Sends each copy through its own setter, which redraws the marks to match the values held, and
// shows the panel last, on its first page.
void MainMenuController::ShowSettings() {
  if (AudioSource* s = audioSource.get()) s->PlayOneShot(Button_Sound);
  // Showing the level's mark must not turn the automatic choice off.
  const int autoPick = settingValue(PreferenceKeys::GraphicsAuto);
  SelectGraphicsSetting(graphicsQuality);
  SetSetting(PreferenceKeys::GraphicsAuto, autoPick);
  ToggleMusicSetting(music);
  ToggleInvertYAxisSetting(invertYAxis);
  for (const SettingRow& r : SettingRows()) SetSetting(r.key, settingValue(r.key));
  SelectSettingsPage(0);
  showMark(settingsPanel, true);
}

void MainMenuController::Settings() { showMark(settingsPanel, true); }

void MainMenuController::SelectGraphicsSetting(int n) {
  // Only a level that has a mark can be chosen.
  if (n < 0 || n >= kGraphicsLevels) return;
  // The level must be set before the automatic choice is turned off, because SetSetting draws the
  // level buttons from graphicsQuality. Choosing 2 thus leaves the third button marked.
  graphicsQuality = n;
  SetSetting(PreferenceKeys::GraphicsAuto, 0);
}

void MainMenuController::SelectGraphicsAuto() { SetSetting(PreferenceKeys::GraphicsAuto, 1); }

void MainMenuController::SelectSettingsPage(int n) {
  if (n < 0 || n >= kSettingsPages) return;
  settingsPage = n;
  for (std::size_t i = 0; i < settingsPages.size(); ++i)
    showMark(settingsPages[i], static_cast<int>(i) == n);
  for (std::size_t i = 0; i < settingsTabMarks.size(); ++i)
    showMark(settingsTabMarks[i], static_cast<int>(i) == n);
}

// Looks for the edited copy first, then the default held to the row's bounds. A key without a row
// or a copy gives 0.
int MainMenuController::settingValue(std::string_view key) const {
  const auto it = settingValues.find(key);
  if (it != settingValues.end()) return it->second;
  const SettingRow* r = FindSettingRow(key);
  return r ? r->clamp(PreferenceKeys::defaultInt(key)) : 0;
}

// The other ways of changing a further setting on the card end here, so the bounds and the marks
// are handled in one place.
void MainMenuController::SetSetting(std::string_view key, int value) {
  const SettingRow* r = FindSettingRow(key);
  if (!r) return;
  const int v = r->clamp(value);
  // The row's own key is used because operator[] needs a std::string, which a string_view does not
  // turn into by itself; find accepts the view directly.
  settingValues[r->key] = v;
  // Mark i is shown just when the value is i. Setting 2 on a row of four marks shows the third and
  // hides the rest, and empty references are passed over.
  if (auto it = settingMarks.find(key); it != settingMarks.end())
    for (std::size_t i = 0; i < it->second.size(); ++i)
      showMark(it->second[i], static_cast<int>(i) == v);
  if (auto it = settingTexts.find(key); it != settingTexts.end())
    if (Text* t = it->second.get()) t->text = std::to_string(v) + " %";
  if (key == PreferenceKeys::GraphicsAuto) {
    // While the level is picked for the player, no level wears the ring.
    showMark(graphicsAutoMark, v == 1);
    for (std::size_t i = 0; i < graphicsLevelButtons.size(); ++i)
      showMark(graphicsLevelButtons[i], v == 0 && static_cast<int>(i) == graphicsQuality);
  }
}

void MainMenuController::ToggleSetting(std::string_view key) {
  // Any value other than 0 flips to 0, and rows that are not switches ignore the call.
  if (const SettingRow* r = FindSettingRow(key); r && r->isSwitch())
    SetSetting(key, settingValue(key) == 0 ? 1 : 0);
}

void MainMenuController::StepSetting(std::string_view key, int steps) {
  // With a row step of 5, steps of -2 lower the value by 10; SetSetting then stops it at the row's
  // bound.
  if (const SettingRow* r = FindSettingRow(key))
    SetSetting(key, settingValue(key) + steps * r->step);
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

// The three settings with their own fields are applied as they are stored. The further ones must
// be written before the later steps, which drop the replayed throttle value and rescale the menu.
void MainMenuController::SaveSettings() {
  if (AudioSource* s = audioSource.get()) s->PlayOneShot(Button_Sound);
  SaveGraphicsSetting();
  SaveMusicSetting();
  SaveInvertYAxisSetting();
  for (const SettingRow& r : SettingRows()) PreferenceKeys::setInt(r.key, settingValue(r.key));
  // A replayed run's throttle setting lasts only until the run saved its own.
  ride::ThrottleLatch::replayed.reset();
  // The menu takes its new scale at once; the HUD reads it when a level starts.
  if (Canvas* canvas = gameObject().GetComponentInParent<Canvas>())
    ApplyUiScale(*canvas, kMenuLayoutNeeds);
  showMark(settingsPanel, false);
}

// Restores the copies without redrawing the marks; ShowSettings draws them from the copies.
// Nothing needs applying again, as the setters had changed only copies and marks.
void MainMenuController::DiscardSettings() {
  if (AudioSource* s = audioSource.get()) s->PlayOneShot(Button_Sound);
  PreferenceStore& prefs = PreferenceStore::shared();
  graphicsQuality = prefs.getInt("Graphics", 1);
  music = readMusic(prefs);
  readAxis(prefs, invertYAxis);
  readRows(settingValues);
  showMark(settingsPanel, false);
}

void MainMenuController::LoadSettings() {
  PreferenceStore& prefs = PreferenceStore::shared();
  // A stored level without a mark (another build's, a hand edit) takes the device default.
  const int graphicsDefault = Device::systemMemorySize() > 1536 ? 1 : 0;
  const int g = prefs.getInt("Graphics", graphicsDefault);
  // With 2048 MB a stored 7 becomes 1; with exactly 1536 MB it becomes 0, since the comparison is
  // strict.
  graphicsQuality = g >= 0 && g < kGraphicsLevels ? g : graphicsDefault;
  music = readMusic(prefs);
  readAxis(prefs, invertYAxis);
  readRows(settingValues);
  // Saving right after reading puts the values into effect and writes the corrected level back, so
  // later reads find one that has a mark.
  SaveGraphicsSetting();
  SaveMusicSetting();
  SaveInvertYAxisSetting();
}

void MainMenuController::SaveGraphicsSetting() {
  static constexpr int kHeights[kGraphicsLevels] = {576, 720, 900};
  QualitySettings::SetQualityLevel(graphicsQuality);
  // Levels 0, 1 and 2 give heights of 576, 720 and 900. The check guards the table, as
  // graphicsQuality is a public field that can be set without SelectGraphicsSetting.
  if (graphicsQuality >= 0 && graphicsQuality < kGraphicsLevels)
    GameManager::SetScreenResolution(kHeights[graphicsQuality]);
  PreferenceStore::shared().setInt("Graphics", graphicsQuality);
}

void MainMenuController::SaveMusicSetting() {
  // The bus silences every music player, the ride's too; the menu's own two are also
  // switched off so they stop rather than play on unheard.
  AudioListener::setBusVolume(AudioBus::Music, music ? 1.0f : 0.0f);
  StartMenuMusic(*this);
  // Both players are switched after StartMenuMusic has run, so the player's choice has the last
  // word on whether they are enabled.
  if (AudioSource* s = musicAudioSource.get()) s->setEnabled(music);
  if (AudioSource* s = GamaBgAudioSource.get()) s->setEnabled(music);
  PreferenceStore::shared().setString("Music", music ? "True" : "False");
}

void MainMenuController::SaveInvertYAxisSetting() {
  // Writes -1 or 1, the two values readAxis acts on, so a saved choice reads back unchanged.
  PreferenceStore::shared().setInt("YAxisInvertMultiplier", invertYAxis ? -1 : 1);
}

}  // namespace tf
