#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "menu/ControlsSettings.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace tf {

class AudioClip;
class AudioSource;
class Image;
class PanelAnimation;
class ScrollRect;
class Text;

/// The menu scene's controller: its screens and the fades between them, the status bar, the
/// level scrollers and statistic bars that glide each frame, and the operations the menu's
/// buttons call. Fields are linked by the scene builder (src/scenes); the class-wide fields
/// outlive scenes: the gameplay scenes read which set was chosen, and the level-complete
/// screen can ask the menu to open the vehicle selection.
class MainMenuController : public Behaviour {
 public:
  /// One statistic row of the vehicle screen: its label and its bar.
  struct VehicleStats {
    Ref<Text> stat_name;
    Ref<Image> stat_value;
  };

  static inline MainMenuController* instance = nullptr;
  /// The chosen level set, numbered like GameManager::LevelType (0 career, 1 challenge, 2 third).
  static inline int modeType = 0;
  /// The first-bike offer is pending: the menu opens the vehicle selection at start.
  static inline bool showVehicleSelection = false;
  /// Cleared by the first menu start-up of the process ("MainScreen-First" is sent once).
  static inline bool firstMainMenu = true;
  /// Preference key of the double-coins offer's last use.
  static inline std::string _str_PreviousDoubleAllCoinsAvailedTime = "DoubleAllCoinsTime";
  /// Puts the class-wide fields back to their first values (registered with ProcessState).
  static void ResetClassState() {
    modeType = 0;
    showVehicleSelection = false;
    firstMainMenu = true;
  }

  MainMenuController();
  ~MainMenuController() override;

  // Unlock counters, read at start-up.
  int LevelsUnlocked = 1;
  int LevelsUnlockedChallangeMode = 1;
  int LevelsUnlockedMultiplayereMode = 1;
  /// Seconds every screen change waits while the fade overlay covers the screen.
  float fadePanelAnimationDelay = 0.5f;
  /// The vehicle display is on screen; its statistic bars glide while true.
  bool inVehicleSelection = false;
  /// Horizontal position (0..1) the active level scroller glides to.
  float targetLevelsScrollerPosition = 0.0f;
  /// 1-based numbers of the vehicle and of the character on display.
  int currentItemId = 1;
  int CharactercurrentItemId = 1;

  // Screens.
  Ref<GameObject> MMPanel;
  Ref<GameObject> CSPanel;
  Ref<GameObject> VSPanel;
  Ref<GameObject> ModesPanel;
  Ref<GameObject> LSPanel;
  Ref<GameObject> LSPanelChallangeMode;
  Ref<GameObject> LSPanelMultiPlayereMode;
  Ref<GameObject> MiSPanel;
  // 3D displays and their models (one per record, in record order).
  Ref<GameObject> itemsContainer;
  Ref<GameObject> CharacterSelectionContainer;
  std::vector<Ref<GameObject>> itemsObjects;
  std::vector<Ref<GameObject>> characterobjects;
  Ref<GameObject> statusBar;
  Ref<GameObject> marketButton;
  /// Full-screen fade overlay; each request plays the opposite of the last.
  Ref<PanelAnimation> FadePanel;
  Ref<GameObject> loading;
  /// Hidden while the first-bike offer is pending.
  std::vector<Ref<GameObject>> hideObjects;
  Ref<GameObject> handTutorial;
  Ref<GameObject> chalangeModeLockImage;
  Ref<GameObject> selectChallangeButton;
  Ref<GameObject> multiplayerModeLockImage;
  Ref<GameObject> selectMultiplayerButton;
  // Level buttons of each set, level n at position n-1.
  std::vector<Ref<GameObject>> levels;
  std::vector<Ref<GameObject>> levelsChallangeMode;
  std::vector<Ref<GameObject>> levelsMultiplayerMode;
  // Status bar.
  Ref<Image> energybarFill;
  Ref<Text> energyRefillTimeLeftText;
  std::vector<Ref<Text>> softCurrencyText;
  std::vector<Ref<Text>> hardCurrencyText;
  std::shared_ptr<const AudioClip> Button_Sound;
  std::shared_ptr<const AudioClip> ClapSound;
  /// One-shots of the menu play here.
  Ref<AudioSource> audioSource;
  Ref<ScrollRect> LevelScrollBar;
  Ref<ScrollRect> LevelScrollBarForChallange;
  Ref<ScrollRect> LevelScrollBarForMultiplayer;
  std::vector<VehicleStats> vehiclestats;

  // Mode, level and mission selection.
  /// Star-row template placed on every level button (carries a LevelsStars).
  Ref<GameObject> StarsInstant;
  Ref<Text> unlockModeText;
  Ref<GameObject> unlockModeWarning;
  bool instantOnceSimple = false;
  bool instantOnceChallang = false;
  bool instantOnceMultiplayer = false;
  /// Map pages of the career level screen, page n at position n-1.
  std::vector<Ref<GameObject>> maps;
  int currentMap = 1;
  bool changingMap = false;
  Ref<PanelAnimation> fadePanelMaps;
  Ref<GameObject> comingSoonMapsPanel;
  /// Builds one star row; a copy goes on every level button.
  Template starRowTemplate;
  /// The mission screen's texts: the level on offer and its record.
  Ref<Text> missionTitleText;
  Ref<Text> missionInfoText;
  Ref<Text> missionProgressText;

  // Vehicle and character panels.
  Ref<Text> vehicleNameText;
  Ref<Text> Vehicle_CoinsToBuy;
  Ref<Text> Vehicle_GemsTOBuy;
  Ref<GameObject> BuyInfoPanel;
  Ref<GameObject> lockimage;
  Ref<GameObject> selectimage;
  Ref<GameObject> Vehicle_selected_button;
  Ref<Text> Current_Character_name;
  Ref<Image> Current_Character_image;
  Ref<Text> Character_CoinsToBuy;
  Ref<Text> Character_GemsTOBuy;
  Ref<GameObject> character_BuyInfoPanel;
  Ref<GameObject> character_lockimage;
  Ref<GameObject> character_selectimage;
  Ref<GameObject> Character_selected_button;
  Ref<GameObject> MarketPanel;

  // Outside pages (content settings) and the notice that says what became of a request.
  std::string storePageAddress;
  std::string developerPageAddress;
  Ref<GameObject> menuNotice;
  Ref<Text> menuNoticeText;
  /// Tips shown on the loading panel, one per load.
  std::vector<std::string> loadingHints;

  // Settings (edited copies; saving applies and stores them).
  int graphicsQuality = 1;
  bool music = true;
  bool invertYAxis = false;
  Ref<GameObject> settingsPanel;
  std::vector<Ref<GameObject>> graphicsLevelButtons;
  Ref<GameObject> musicToggle;
  Ref<GameObject> invertYAxisToggle;
  /// Edited copies of the card's further settings (SettingRows), by preference key.
  std::map<std::string, int, std::less<>> settingValues;
  /// What shows a copy: mark v is shown while the value is v (a switch has only mark 1, the
  /// "on" face); a percentage shows its value in its text.
  std::map<std::string, std::vector<Ref<GameObject>>, std::less<>> settingMarks;
  std::map<std::string, Ref<Text>, std::less<>> settingTexts;
  /// The ring of the automatic graphics choice.
  Ref<GameObject> graphicsAutoMark;
  /// The card's pages, one shown at a time, and the marks of their tabs.
  std::vector<Ref<GameObject>> settingsPages;
  std::vector<Ref<GameObject>> settingsTabMarks;
  int settingsPage = 0;
  // Controls: the bindings panel ("controlsPanel"), one row per action of Bindings.
  Ref<GameObject> controlsPanel;
  std::vector<Ref<Text>> bindingKeyTexts, bindingPadTexts;
  std::vector<Ref<Image>> bindingRows;
  Ref<Text> controlsNotice;
  ControlsEditor controlsEditor;
  /// The menu's two background-sound players.
  Ref<AudioSource> musicAudioSource;
  Ref<AudioSource> GamaBgAudioSource;

  // Gliding flags of the three level scrollers.
  bool startLerpForLevelSelection() const { return lerpSimple_; }
  void startLerpForLevelSelection(bool v) { lerpSimple_ = v; }
  bool startLerpForChallangeLevelSelection() const { return lerpChallange_; }
  void startLerpForChallangeLevelSelection(bool v) { lerpChallange_ = v; }
  bool startLerpForMultiplayerLevelSelection() const { return lerpMultiplayer_; }
  void startLerpForMultiplayerLevelSelection(bool v) { lerpMultiplayer_ = v; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Refreshes coins, gems and the energy meter.
  void LoadStatusBarData();
  /// A screen change (or the loading of a level) is under way; presses are ignored meanwhile.
  bool transitionRunning() const { return transition_ != 0; }

  // Screen flow (buttons).
  void PlayButton();
  void BackToMM();
  void MainMenu_To_Vehicleselection();
  void CharacterSelection_To_Vehicleselection();
  void VehicleSelection_To_CharacetrSelection();
  void VehicleSelection_To_ModesSelection();
  void VehicleSelection_To_LevelSelection();
  void ModeSelection_To_Vehicleselection();
  void LevelSelection_To_Vehicleselection();
  void LevelSelection_To_Modeselection();
  void CharacterSelection_To_LevelSelection();
  void LevelSelection_To_Char_Selection(int index);
  void SelectMissionButtonClicked();
  void SelectMissionBackButtonClicked();
  void MainMenuToVs();
  void PlayeButtonSound();
  void Application_Quit();
  void RateUsClicked();
  void MoreApps();
  void ShareClicked();

  // Mode, level and mission selection.
  void SelectModeButton(int modenum);
  void LevelsInstantSimple();
  void LevelsInstantChallange();
  void LevelsInstantMultiplayer();
  void StartMission_FromLevelSelection(int index);
  void StartMission();
  void LoadLevel(int levelno);
  void NextMap();
  void PreviousMap();
  /// Hides the locked-set notice (its close control).
  void CloseUnlockModeWarning();
  void CloseComingSoonMaps();
  void CloseMenuNotice();

  // Vehicle and character panels (the shop fills the rest of these screens).
  void SetItemInfo(int itemIndex);
  void Setcharacetrinfo(int characterindex);
  /// The market panel opens over the current screen.
  void OpenMarketPanel();
  void MarketPanelClose();
  /// Plays the "Selected" cheer of the rider on display.
  void LoadCharacterAnimation();

  // Settings.
  void ShowSettings();
  void Settings();
  void SelectGraphicsSetting(int n);
  void ToggleMusicSetting(bool isOn);
  void ToggleMusicSetting();
  void ToggleInvertYAxisSetting(bool isOn);
  void ToggleInvertYAxisSetting();
  void SaveSettings();
  void DiscardSettings();
  void SaveGraphicsSetting();
  void SaveMusicSetting();
  void SaveInvertYAxisSetting();
  /// Lets the measured frame time pick the graphics level; choosing a level turns it off.
  void SelectGraphicsAuto();
  /// Shows page n of the card (0 game, 1 ride, 2 screen, 3 controls).
  void SelectSettingsPage(int n);
  /// The edited copy of a further setting; flips a switch; sets or steps one within its
  /// bounds. Keys the card does not edit are ignored.
  int settingValue(std::string_view key) const;
  void ToggleSetting(std::string_view key);
  void SetSetting(std::string_view key, int value);
  void StepSetting(std::string_view key, int steps);
  /// The start-up's settings step: reads "Graphics" (by default 1 on a device with more than
  /// 1536 MB of memory, else 0), "Music" and "YAxisInvertMultiplier", then applies and stores
  /// all three.
  void LoadSettings();
  /// Opens the controls panel with the stored bindings; every change is stored at once.
  void OpenControlsSettings();
  void CloseControlsSettings();
  /// The row of action n waits for the next key or pad button.
  void CaptureBinding(int n);
  /// A key or pad button went down while the panel is open (its capture behaviour calls it).
  void BindingKeyDown(KeyCode k);
  /// Every action back to the game's keys and buttons.
  void ResetBindings();
  /// Shows the bindings, the waiting row and the last notice.
  void RefreshControlsPanel();

  // ---- Shop: browsing, buying and equipping bikes and riders, the market, coin packs, the
  // energy refill and the double-coins offer (MainMenuShop.cpp).
  /// How the pending purchase is paid, as the buy buttons pass it.
  enum class BuyType { None = 0, SoftCurrency = 1, HardCurrency = 2 };
  int buyType = 0;
  bool changingItem = false;
  bool changingCharacter = false;
  Ref<GameObject> comingSoonItemsPanel;
  /// The questions of the two buy dialogs; each dialog is the object two levels above its text.
  Ref<Text> buyConfirmationVehicle;
  Ref<Text> buyConfirmationCharacter;
  Ref<GameObject> Cantbuypanelcoins;
  Ref<GameObject> Cantbuypanelgems;
  /// The market's tab pages, and what a chosen tab hides.
  std::vector<Ref<GameObject>> marketPanels;
  std::vector<Ref<GameObject>> objectsToHide;
  /// Shown only while the first-bike offer is pending: turns the offer down for good.
  Ref<GameObject> firstBikeNoThanks;
  // Double-coins offer.
  Ref<GameObject> Btn_AllCoin2X;
  Ref<GameObject> btn_internalImage;
  Ref<Text> _txtTimeRemainAllCoin2x;
  int _iDayDurationInSeconds = 86400;
  /// Seconds since the offer was last used, as last computed (negative: stamped in the future).
  double travelTimeAllCoins2X = 0.0;
  double Days = 0.0;
  SequenceId TimerCR2X;
  Ref<GameObject> videoNotAvailable;
  Ref<GameObject> insufficientDiamondsPanel;
  Ref<GameObject> insufficientEnergyPanel;
  Ref<GameObject> EnergyRefilledPanel;
  /// The energy panel's count of units ("5 / 8").
  Ref<Text> energyPanelText;

  void NextItem();
  void PreviousItem();
  void NextItemForCharacters();
  void PreviousItemorCharacters();
  void characterchange(int characterno);
  void ShowBuyConfirmationVehicle(int bt);
  void ShowBuyConfirmationCharacter(int cbt);
  void VehicleBuyConfirmationOK();
  void CharacterbuyConfirmationOK();
  void VehicleBuyConfirmationCancel();
  void CharacterBuyConfirmationCancel();
  void BuyVehicleWithSoftCurrency();
  void BuyVehicleWithHardCurrency();
  void BuyCharacterWithSoftCurrency();
  void BuyCharacterWithHardCurrency();
  void CantBuyPanelCoinsOK();
  void CantBuyPanelGemsOK();
  void CloseComingSoonItems();
  void EquipVehicleItemButtonClicked();
  void equipCharacterItembuttonclicked();
  void SelectedCharacter();
  void MarketPanelTabs(int currentActive);
  /// Turns the first-bike offer down: it does not come again.
  void FirstBikeNoThanks();
  void BuyCoinsWithGems(int coinpackid);
  void BuyEnergyUsingHardCurrency();
  void OpenEnergyPanel();
  void CloseEnergyPanels();
  void ShowVideoFor2xCoins();
  void CloseVideoNotAvailable();
  void Get2xCoins_Reward();
  void DoubleAllCoinsButtonSetting();
  /// Seconds since the double-coins offer was last used, by the UTC clock; a stamp in the
  /// future counts as just used. Migrates a local-text stamp of an older game once.
  static std::int64_t SecondsSinceDoubleCoins();
  /// The countdown's text for that many seconds elapsed, at most "24:00:00".
  static std::string DoubleCoinsCountdownText(std::int64_t elapsed, int daySeconds = 86400);
  // ---- end of shop

 private:
  void registerOperations();
  void registerSettingsOperations();
  void registerControlsOperations();
  void registerDisplayOperations();
  void registerShopOperations();
  Coroutine ItemChange(bool changeToNext);
  Coroutine CharacterChange(bool changeToNext);
  Coroutine ShowRemainingTime();
  Coroutine goToVehicleScreenAfter(float seconds);
  bool buyVehicle(int kind);
  bool buyCharacter(int kind);
  void endFirstBikeOffer();
  void showDialogOf(const Ref<Text>& question, bool on);
  void playClick();
  /// One screen change: what it hides and shows, and its other work before and after.
  struct Move {
    std::vector<Ref<GameObject>> hide, show;
    std::function<void()> first, then;
  };
  void startMove(Move move);
  Coroutine runMove(Move move);
  Coroutine firstBikeOffer();
  Coroutine LoadingLevel(int levelno);
  Coroutine MapChange(bool changeToNext);
  void requestFade();
  void characterDisplayReset();
  void endPendingOffer();
  void vehicleDisplayReset();
  void levelScreenWork(int set);
  void placeStarRows(int set);
  void fillMission();
  void showNotice(const std::string& text);
  void openAddress(const std::string& address, const char* what);

  bool lerpSimple_ = false;
  bool lerpChallange_ = false;
  bool lerpMultiplayer_ = false;
  int transition_ = 0;  // screen changes under way
  std::string shownCountdown_;
  int hintIndex_ = 0;
};

}  // namespace tf
