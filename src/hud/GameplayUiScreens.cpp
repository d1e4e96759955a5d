// Briefing, countdown, failure, result, pause and loading screens of the in-level interface.
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "hud/DeviceHint.h"
#include "hud/GameplayUi.h"
#include "hud/HudParts.h"
#include "hud/UIController.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FocusPanel.h"
#include "platform/ui/PanelAnimation.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiFactory.h"
#include "services/GameplayUiKit.h"
#include "track/props/LoadingCover.h"

namespace tf::hudbuild {

using namespace hudstyle;
using namespace hudkit;

namespace {
constexpr char32_t kVideo = 0xf03d, kTimesCircle = 0xf057, kExclamation = 0xf071;
constexpr char32_t kForward = 0xf04e;
constexpr char32_t kFlag = 0xf11e, kFilm = 0xf008;  // flag-checkered, film

// Hands back the button it was given, so it can be wrapped round the call that makes one.
Button& Quiet(Button& b) {
  // These handlers play the click themselves.
  b.playClickSound = false;
  return b;
}

// The keyboard and pad way through a panel: the focus starts on the main button, Escape takes
// the way back; the hint sits along the card's bottom edge and names the keys of the device
// in use (none by touch), and what Enter does where the focus is.
void PanelShortcuts(GameObject& card, float cardWidth, Button& submit, Button& cancel,
                    const std::string& submitWords, const std::string& cancelWords) {
  ui::DeclareFocus(card, &submit, &cancel);
  // Being 60 narrower than the card, the line keeps 30 free at either side: 900 on a card of 960.
  Text& keys = Label(card, "Keys", {0.5f, 0}, {0, 30}, {cardWidth - 60, 44}, "", 28, kTextFont,
                     Color::hex(kMuted));
  // The words function outlives this call, so it holds the button through a Ref. If that comes up
  // null, PanelKeysLineFor falls back to the submit words.
  Ref<Button> back = &cancel;
  DeviceHint& hint =
      NameDeviceKeys(keys.gameObject(), [back, submitWords, cancelWords](InputDevice d) {
        return PanelKeysLineFor(d, FocusedControl(), back.get(), submitWords, cancelWords);
      });
  // Lets the line change when the focus moves between the two buttons, not just with the device.
  // The first write happened before this was set and noted no focus, so the next Update writes
  // again if a control already has it.
  hint.followsFocus = true;
}
}  // namespace

// Makes the challenge briefing and the start countdown, both left inactive. The controller keeps
// the value texts of the rows, whose zeros stand only until real figures are written.
void BuildStartScreens(UIController& ui, GameObject& canvas) {
  GameObject& info = Dim(canvas, "ChallengeInfo", 0.55f);
  // The start button sits inside the card's lower edge, under the four rows.
  GameObject& card = Card(info, "Card", {0, -10}, {1000, 740}, "CHALLENGE", kBlue);
  // The briefing names the keys: a first flip is the wall a new player meets.
  Text& goal =
      Label(card, "Goal", {0.5f, 1}, {0, -125}, {900, 56}, "", 32, kTextFont, Color::hex(kMuted));
  goal.shrinkToFit = true;
  // Two actions share this one line, so the final 1 limits each of them to a single key.
  NameDeviceKeys(goal.gameObject(), [](InputDevice d) -> std::string {
    if (d == InputDevice::Touch)
      return "In the air lean back to flip back, forward to flip forward";
    return "In the air hold " + ActionLabel(InputAction::LeanBack, d, 1) + " to flip back, " +
           ActionLabel(InputAction::LeanForward, d, 1) + " to flip forward";
  });
  // The rows step down by 90, from 160 to -110. The card is 740 high, so its lower edge is at -370
  // and the top of the start button, 170 above that, at -200: clear of the last row.
  ui.totalTimeText = Row(card, "Time", {0, 160}, 840, fa::kClock, "TIME LIMIT", "00:00:00");
  ui.totalStuntText = Row(card, "Flips", {0, 70}, 840, fa::kBolt, "FLIPS", "0");
  ui.frontFlipTextChallange = Row(card, "Front", {0, -20}, 840, fa::kRepeat, "FRONT FLIPS", "0");
  ui.backFlipTextChallange = Row(card, "Back", {0, -110}, 840, 0xf0e2, "BACK FLIPS", "0");
  // The operation is found by this string, so its spelling must match the controller's; tidying it
  // here alone would cut the button off.
  Button& go = Action(card, "Start", {0.5f, 0}, {0, 105}, {420, 130}, kGreen, fa::kPlay, "START",
                      canvas, "Discleinfo");
  ui::AddPulse(go.gameObject(), 0.05f);
  ui::DeclareFocus(card, &go);
  info.SetActive(false);
  ui.challangeInfoPanel = info;

  GameObject& countdown = ui::MakeFill("StartCountdown", canvas);
  Text& number = Label(countdown, "Number", {0.5f, 0.5f}, {0, 40}, {900, 360}, "3", 300, kTitleFont,
                       Color::hex(kGold));
  number.outlineWidth = 10;
  number.outlineColor = Color::hex(0x7a4d00);
  number.shadowOffset = {0, -14};
  number.shadowColor = Color(0, 0, 0, 0.35f);
  countdown.AddComponent<StartCountdownDisplay>().label = number;
  countdown.SetActive(false);
  ui.startCountdownPanel = countdown;
}

// Makes what is shown when a run goes wrong: the missing-flips banner, the failure screen with its
// two cards, the time-out banner and the crash cut-scene. They all start inactive, and the order
// in which they are made decides which is drawn over which.
void BuildFailureScreens(UIController& ui, GameObject& canvas) {
  GameObject& stuntFail =
      Banner(canvas, "StuntsMissing", {0, 120}, {1100, 210}, kOrange, "FLIPS MISSING!",
             "Land every front and back flip the challenge asks for");
  stuntFail.SetActive(false);
  ui.failedStuntPanelOnComplete = stuntFail;

  // From the top: the ribbon, a gap the time-out notice fills, then one of the two cards.
  GameObject& failed = Dim(canvas, "LevelFailed");
  Image& ribbon =
      ui::MakeImage("Ribbon", failed, {0.5f, 0.5f}, {0, 385}, {820, 150}, Color::hex(kRed), 44);
  ribbon.gradient = Image::Gradient::Vertical;
  ribbon.gradientColor = Color::hex(0xf06a5c);
  ribbon.borderWidth = 6;
  ribbon.borderColor = Color::hex(0x8e2219);
  Text& title = Label(ribbon.gameObject(), "Title", {0.5f, 0.5f}, {0, 4}, {760, 120},
                      "LEVEL FAILED", 84, kTitleFont);
  title.outlineWidth = 4;
  title.outlineColor = Color::hex(0x6a140d);
  PopOnEnable(ribbon.gameObject(), 0.6f);

  // Offer to continue from the last checkpoint.
  GameObject& offer = Card(failed, "CheckpointOffer", {0, -120}, {960, 560}, "");
  ui::MakeIcon("Icon", offer, {0.5f, 1}, {0, -90}, 96, kVideo, Color::hex(kBlue));
  Label(offer, "Question", {0.5f, 1}, {0, -190}, {860, 70}, "CONTINUE FROM THE CHECKPOINT?", 50,
        kTitleFont, Color::hex(kInk));
  Label(offer, "Line", {0.5f, 1}, {0, -250}, {860, 50}, "Watch a short video and ride on", 36,
        kTextFont, Color::hex(kMuted));
  Button& watch = Action(offer, "Continue", {0.5f, 0}, {0, 205}, {520, 130}, kGreen, kVideo,
                         "CONTINUE", canvas, "RewardShow");
  ui::AddPulse(watch.gameObject(), 0.05f);
  // The face is clear and, with the border taken off below, only the words are seen; the whole 360
  // by 70 area still takes the tap.
  Button& noThanks =
      ui::MakeButton("NoThanks", offer, {0.5f, 0}, {0, 90}, {360, 70}, Color(0, 0, 0, 0));
  if (auto* im = noThanks.gameObject().GetComponent<Image>()) im->borderWidth = 0;
  Label(noThanks.gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {340, 60}, "No thanks", 36, kTextFont,
        Color::hex(kMuted));
  ui.goToCheckpoint_RewardedVideoPanel = offer;
  // Stored apart from its card, so the controller can show or hide the refusal while the offer
  // stays.
  ui.NoThanks_Object = noThanks.gameObject();

  // Restart or leave.
  GameObject& restart = Card(failed, "GameOver", {0, -100}, {960, 480}, "");
  ui::MakeIcon("Icon", restart, {0.5f, 1}, {0, -90}, 90, kExclamation, Color::hex(kOrange));
  Label(restart, "Question", {0.5f, 1}, {0, -190}, {860, 70}, "TRY AGAIN?", 56, kTitleFont,
        Color::hex(kInk));
  Button& menu = Quiet(Action(restart, "Menu", {0.5f, 0}, {-230, 130}, {300, 130}, kBlue, fa::kHome,
                              "MENU", canvas, "LoadMainMenu"));
  Button& again = Quiet(Action(restart, "Restart", {0.5f, 0}, {170, 130}, {420, 130}, kOrange,
                               fa::kRefresh, "RESTART", canvas, "CallFailAd"));
  // One click carries two operations: CallFailAd, given to Action above, and RestartButton, added
  // after it.
  again.onClick.AddCall(canvas, "RestartButton");
  ui.restartGameOver_Panel = restart;
  // Each card has a focus and a key line of its own. On the offer Escape declines, on the restart
  // card it goes to the menu.
  PanelShortcuts(offer, 960, watch, noThanks, "continue", "no thanks");
  PanelShortcuts(restart, 960, again, menu, "restart", "menu");

  // Declining the offer turns the screen into the restart choice.
  Ref<GameObject> offerRef = offer, restartRef = restart;
  // Swaps the cards directly, with no operation of the controller involved. The Refs are tested
  // first, as the click comes long after this builder has returned.
  noThanks.onClick.AddListener([offerRef, restartRef] {
    if (offerRef) offerRef->SetActive(false);
    if (restartRef) restartRef->SetActive(true);
  });

  Image& toast = Pill(failed, "NoVideo", {0.5f, 0.5f}, {0, -460}, {820, 96});
  // The toast fits under the offer card: that card ends at -400 and the toast, 96 high around
  // -460, starts at -412. Its lower edge at -508 is still inside the 1080 high reference, which
  // ends at -540.
  toast.color = Color::hex(0x2a0f0f, 0.9f);
  ui::MakeIcon("Icon", toast.gameObject(), {0, 0.5f}, {60, 0}, 40, kTimesCircle,
               Color::hex(0xff8a7a));
  Label(toast.gameObject(), "Text", {0.5f, 0.5f}, {30, 2}, {680, 70},
        "No video available right now", 40);
  toast.gameObject().AddComponent<AutoHide>().seconds = 2.5f;
  toast.gameObject().SetActive(false);
  ui.videoNotAvailable = toast.gameObject();

  // Opening the failure screen alone would show just the ribbon over the dimmer, so one of the two
  // cards has to be activated with it.
  offer.SetActive(false);
  restart.SetActive(false);
  failed.SetActive(false);
  ui.LevelFailedPanel = failed;

  // Shown on the ride when the clock runs out and kept on the failure screen that follows,
  // so it draws after that screen's dimmer, in the gap under its ribbon.
  GameObject& timesUp = Banner(canvas, "TimesUp", {0, 228}, {680, 124}, kRed, "TIME'S UP!");
  // The banner spans 166 to 290. The ribbon above ends at 310 and the taller card, the offer,
  // begins at 160, so moving or resizing any of the three can close the gap.
  timesUp.SetActive(false);
  ui.FailedTimesUp = timesUp;

  // Crash cut-scene under its fade.
  GameObject& cut = Dim(canvas, "CutScene", 0.8f);
  ui::MakeIcon("Icon", cut, {0.5f, 0.5f}, {0, 110}, 160, fa::kBicycle, Color(1, 1, 1, 0.35f));
  Text& rip = Label(cut, "Title", {0.5f, 0.5f}, {0, -60}, {900, 140}, "OUCH!", 120, kTitleFont,
                    Color::hex(kGold));
  rip.outlineWidth = 6;
  rip.outlineColor = Color::hex(0x7a4d00);
  Label(cut, "Line", {0.5f, 0.5f}, {0, -160}, {900, 60}, "That one hurt. Shake it off!", 40);
  cut.SetActive(false);
  ui.cutSceneObject = cut;
}

// Makes the result card with its stars, figures and buttons, the holder for the captured picture,
// and the separate panel asking for a rating. The buttons take no presses until their reveal has
// opened.
void BuildCompleteScreen(UIController& ui, GameObject& canvas) {
  GameObject& done = Dim(canvas, "LevelComplete", 0.58f);
  GameObject& card = Card(done, "Card", {0, -20}, {1160, 860}, "LEVEL COMPLETE", kOrange);
  // A grey star stays in each place and the gold one lies hidden over it until earned. They are
  // stored from left to right, so stars[0] is the left one. The middle star is larger and higher:
  // i = 0 gives x -170, y -200 and size 120, while i = 1 gives 0, -175 and 150.
  for (int i = 0; i < 3; ++i) {
    const float x = (i - 1) * 170.0f;
    const float y = i == 1 ? -175.0f : -200.0f;
    const float size = i == 1 ? 150.0f : 120.0f;
    ui::MakeIcon("StarBack" + std::to_string(i), card, {0.5f, 1}, {x, y}, size, fa::kStar,
                 Color::hex(0xb7c2d1));
    Icon& star = ui::MakeIcon("Star" + std::to_string(i), card, {0.5f, 1}, {x, y}, size, fa::kStar,
                              Color::hex(kGold));
    star.outlineWidth = 5;
    star.outlineColor = Color::hex(0xc27c00);
    PopOnEnable(star.gameObject(), 0.2f, 0.4f);
    star.gameObject().SetActive(false);
    ui.stars.push_back(star.gameObject());
  }
  // Turned, it still clears the card's edge, the ribbon and the right-hand star.
  Image& record =
      ui::MakeImage("NewRecord", card, {1, 1}, {-185, -165}, {300, 80}, Color::hex(kRed), 40);
  record.borderWidth = 5;
  record.borderColor = Color(1, 1, 1, 0.9f);
  // At 12 degrees half the turned width is about 155. The plate, centred 185 from the card's right
  // edge, therefore stops 30 short of it and begins near x 240, while the right-hand star ends at
  // 230.
  record.gameObject().transform().setLocalRotation(quat::Euler(0, 0, -12));
  ui::MakeIcon("Icon", record.gameObject(), {0, 0.5f}, {42, 0}, 36, fa::kTrophy, Color::hex(kGold));
  Label(record.gameObject(), "Text", {0.5f, 0.5f}, {26, 2}, {210, 60}, "NEW RECORD!", 36,
        kTitleFont);
  PopOnEnable(record.gameObject(), 0.3f, 0.4f);
  record.gameObject().SetActive(false);
  ui.newRecordObject = record.gameObject();

  // Two columns of three rows: at 500 wide around -262 and 262 they leave 24 between them and 68
  // at either side of the 1160 wide card.
  ui.finalTimeText = Row(card, "Time", {-262, 70}, 500, fa::kClock, "TIME", "00:00:000");
  ui.frontFlipText = Row(card, "Front", {-262, -20}, 500, fa::kRepeat, "FRONT FLIPS", "0");
  ui.backFlipText = Row(card, "Back", {-262, -110}, 500, 0xf0e2, "BACK FLIPS", "0");
  ui.coinsCollectedText =
      Row(card, "Coins", {262, 70}, 500, fa::kCircle, "COINS", "0", Color::hex(kGold));
  // The field is called scoreText, but the row it fills is the time bonus.
  ui.scoreText = Row(card, "Bonus", {262, -20}, 500, fa::kBolt, "TIME BONUS", "0");
  ui.TotalCoinsText =
      Row(card, "Total", {262, -110}, 500, fa::kMoney, "TOTAL COINS", "0", Color::hex(0x2fa35a));

  // What became of a share, for a few seconds, in the gap above the buttons.
  Image& shared = Pill(card, "ShareNotice", {0.5f, 0}, {0, 232}, {1040, 72});
  shared.color = Color::hex(0x1d1533, 0.92f);
  ui::MakeIcon("Icon", shared.gameObject(), {0, 0.5f}, {50, 0}, 34, fa::kShare,
               Color::hex(0xb9a2ff));
  Text& sharedText = Label(shared.gameObject(), "Text", {0.5f, 0.5f}, {28, 2}, {920, 62}, "", 30);
  sharedText.shrinkToFit = true;
  shared.gameObject().AddComponent<AutoHide>().seconds = 4.0f;
  shared.gameObject().SetActive(false);
  // The controller needs both: the text to say how the share went, and the object to switch on,
  // which then closes itself after 4 seconds.
  ui.shareNotice = shared.gameObject();
  ui.shareNoticeText = sharedText;

  // The row is filled to its ends: five buttons of 140 stand 150 apart from -450 to 150, and Next,
  // 280 wide around 380, runs from 240 to 520, half of 1040. A further button needs a new layout.
  GameObject& buttons = ui::MakeRect("Buttons", card, {0.5f, 0}, {0, 110}, {1040, 150});
  Button& home = Quiet(Action(buttons, "Menu", {0.5f, 0.5f}, {-450, 0}, {140, 140}, kBlue,
                              fa::kHome, "", canvas, "LoadMainMenu"));
  Button& share = Action(buttons, "Share", {0.5f, 0.5f}, {-300, 0}, {140, 140}, 0x7a4fd6,
                         fa::kShare, "", canvas, "ShareScreenShot");
  Button& restart = Quiet(Action(buttons, "Restart", {0.5f, 0.5f}, {-150, 0}, {140, 140}, kOrange,
                                 fa::kRefresh, "", canvas, "RestartButton"));
  // What Enter does, by the control the focus is on.
  std::vector<std::pair<Ref<Button>, std::string>> enterWords = {
      {&home, "menu"}, {&share, "share"}, {&restart, "restart"}};
  // Newer than the others: an icon and a word, so a player reads what they do.
  for (auto [name, x, color, icon, word, op] :
       {std::tuple{"RaceGhost", 0.0f, 0x3a8fb7u, kFlag, "GHOST", "RaceGhostButton"},
        std::tuple{"WatchReplay", 150.0f, 0x2b3a55u, kFilm, "REPLAY", "WatchReplayButton"}}) {
    // Made without icon or word, because the icon has to sit 16 above the middle to leave room for
    // the small label under it.
    Button& b =
        Quiet(Action(buttons, name, {0.5f, 0.5f}, {x, 0}, {140, 140}, color, 0, "", canvas, op));
    ui::MakeIcon("Icon", b.gameObject(), {0.5f, 0.5f}, {0, 16}, 58, icon);
    Text& t = Label(b.gameObject(), "Label", {0.5f, 0}, {0, 26}, {130, 34}, word, 26, kTitleFont);
    t.shrinkToFit = true;
    // name is a character pointer; wrapping it in std::string compares the letters and not the
    // addresses. The list must be complete before the hint below takes its copy.
    enterWords.emplace_back(&b, std::string(name) == "RaceGhost" ? "race the ghost" : "replay");
  }
  Button& next = Action(buttons, "Next", {0.5f, 0.5f}, {380, 0}, {280, 140}, kGreen, kForward,
                        "NEXT", canvas, "LoadNextLevelButton");
  ui::AddPulse(next.gameObject(), 0.04f);
  ui::DeclareFocus(card, &next, &home);
  // Under the buttons, in the strip along the card's edge; it comes with them.
  Text& keys = Label(buttons, "Keys", {0.5f, 0}, {0, -17}, {1100, 30}, "", 24, kTextFont,
                     Color::hex(kMuted));
  // The list is copied into the function, as the local one ends with this builder. Next is not in
  // it: the last return covers it, and also the case of no focus. With the focus on Menu both
  // words are "menu", so the two keys join into one phrase.
  DeviceHint& hint = NameDeviceKeys(keys.gameObject(), [enterWords](InputDevice d) {
    const Selectable* focused = FocusedControl();
    for (const auto& [button, words] : enterWords) {
      if (focused && focused == button.get()) return PanelKeysLine(d, words, "menu");
    }
    return PanelKeysLine(d, "next level", "menu");
  });
  hint.followsFocus = true;
  PanelAnimation& reveal = ui::AddPopAnimation(buttons, 0.35f, 0.7f);
  ui.ButtonsAppComplete = reveal;
  // Closed, the buttons must not take taps either.
  if (auto* group = buttons.GetComponent<CanvasGroup>()) group->interactable = false;
  Ref<GameObject> buttonsRef = buttons;
  // Runs when the reveal has finished opening. The Ref is tested because the row may be gone by
  // then.
  reveal.onOpened.AddListener([buttonsRef] {
    if (buttonsRef) {
      if (auto* g = buttonsRef->GetComponent<CanvasGroup>()) g->interactable = true;
    }
  });

  // Holds the card capture (the shared picture).
  Image& held =
      ui::MakeImage("CardCapture", done, {0, 0}, {170, 100}, {320, 180}, Color::white(), 8);
  held.gameObject().SetActive(false);
  ui.TempRawImage = held;
  done.SetActive(false);
  ui.levelCompletePanel = done;

  GameObject& rate = Dim(canvas, "RateUs", 0.6f);
  GameObject& rateCard = Card(rate, "Card", {0, 0}, {900, 520}, "ENJOYING IT?", kBlue);
  Label(rateCard, "Line", {0.5f, 0.5f}, {0, 60}, {800, 70}, "Give us five stars on the store!", 42,
        kTextFont, Color::hex(kInk));
  // Plain icons for show, at -180 to 180 in steps of 90; the choice is made with the two buttons
  // below.
  for (int i = 0; i < 5; ++i) {
    ui::MakeIcon("Star" + std::to_string(i), rateCard, {0.5f, 0.5f}, {(i - 2) * 90.0f, -30}, 70,
                 fa::kStar, Color::hex(kGold));
  }
  // Both buttons call RateusButton and are told apart by its argument: 1 for not now, 0 for rate.
  Button& notNow = Action(rateCard, "NotNow", {0.5f, 0}, {-200, 90}, {320, 120}, 0x8a96a8, 0,
                          "NOT NOW", canvas, "RateusButton", 1);
  Button& rateIt = Action(rateCard, "Rate", {0.5f, 0}, {200, 90}, {320, 120}, kGreen, fa::kStar,
                          "RATE", canvas, "RateusButton", 0);
  ui::DeclareFocus(rateCard, &rateIt, &notNow);
  rate.SetActive(false);
  ui.rateUsPanel = rate;
}

// Makes the pause card, the black fade, the share card and the loading cover. As the last builder
// to run, it puts them over the other screens, and the loading cover with its bike over these in
// turn.
void BuildPauseAndLoading(UIController& ui, GameObject& canvas) {
  GameObject& pause = Dim(canvas, "Pause");
  GameObject& card = Card(pause, "Card", {0, -40}, {860, 680}, "PAUSED", kBlue);
  ui.pauseGameplayTimeText = Row(card, "Time", {0, 120}, 700, fa::kClock, "RACE TIME", "00:00:000");
  Button& resume = Quiet(Action(card, "Resume", {0.5f, 0.5f}, {0, -20}, {520, 130}, kGreen,
                                fa::kPlay, "RESUME", canvas, "ResumeButton"));
  ui::AddPulse(resume.gameObject(), 0.04f);
  Quiet(Action(card, "Restart", {0.5f, 0}, {-135, 120}, {250, 120}, kOrange, fa::kRefresh, "RETRY",
               canvas, "RestartButton"));
  Quiet(Action(card, "Menu", {0.5f, 0}, {135, 120}, {250, 120}, 0x53627a, fa::kHome, "MENU", canvas,
               "LoadMainMenu"));
  // Resume is passed as both buttons, so Escape resumes just as Enter does, and the equal words
  // join the keyboard line into "ENTER or ESC  resume".
  PanelShortcuts(card, 860, resume, resume, "resume", "resume");
  pause.SetActive(false);
  ui.pausePanel = pause;

  // The fade over the crash cut-scene: closed is clear, open is black.
  GameObject& fade = ui::MakeFill("Fade", canvas);
  Image& black = fade.AddComponent<Image>();
  black.color = Color(0, 0, 0, 0);
  // Unlike the other panels the fade is left active, clear and as large as the canvas. As a target
  // it would swallow the touches meant for the screens under it.
  black.raycastTarget = false;
  auto& alpha = fade.AddComponent<TweenAlpha>();
  alpha.from = 0.0f;
  alpha.to = 1.0f;
  alpha.duration = 0.45f;
  fade.AddComponent<PanelAnimation>();
  ui.FadePanel = fade;

  // Share card: the square capture framed with the run's times, shown only while captured.
  GameObject& share = ui::MakeFill("ShareCard", canvas);
  Image& bg = share.AddComponent<Image>();
  bg.color = Color::hex(0x1b2a4a);
  bg.gradient = Image::Gradient::Vertical;
  bg.gradientColor = Color::hex(0x3d7cc9);
  // The picture takes the left half, from -760 to 0, and the texts, 700 wide around 420, the right
  // one from 70 to 770.
  Image& frame =
      ui::MakeImage("Frame", share, {0.5f, 0.5f}, {-380, 0}, {760, 760}, Color::white(), 24);
  Image& shot = ui::MakeImage("Shot", frame.gameObject(), {0.5f, 0.5f}, {0, 0}, {720, 720},
                              Color::white(), 12);
  // The picture area is 720 square inside a 760 frame, which leaves a white rim of 20. A capture
  // of another shape is fitted into it, not stretched.
  shot.preserveAspect = true;
  ui.ssImage = shot;
  Text& brand = Label(share, "Brand", {0.5f, 0.5f}, {420, 260}, {700, 140}, "TRAILFLIP", 120,
                      kTitleFont, Color::hex(kGold));
  brand.outlineWidth = 6;
  brand.outlineColor = Color::hex(0x7a4d00);
  // The times here are minutes and seconds only, the short form that clocktext::Seconds writes.
  ui.S_CurrentTime = Label(share, "Current", {0.5f, 0.5f}, {420, 60}, {700, 100},
                           "Total Time: 00:00", 68, kTitleFont);
  ui.S_BestTime = Label(share, "Best", {0.5f, 0.5f}, {420, -50}, {700, 90}, "Best Time: 00:00", 56,
                        kTextFont, Color(1, 1, 1, 0.9f));
  Label(share, "Dare", {0.5f, 0.5f}, {420, -200}, {700, 80}, "Can you beat me?", 52, kTextFont,
        Color::hex(kGold));
  share.SetActive(false);
  ui.SSPanel = share;

  GameObject& loading = ui::MakeFill("Loading", canvas);
  Image& lbg = loading.AddComponent<Image>();
  lbg.color = Color::hex(0x0f1a2e);
  lbg.gradient = Image::Gradient::Vertical;
  lbg.gradientColor = Color::hex(0x23406e);
  // The opposite of the fade: the cover has to catch touches, so nothing under it can be pressed
  // while a level loads.
  lbg.raycastTarget = true;
  Text& lt = Label(loading, "Text", {0.5f, 0}, {0, 175}, {900, 110}, "LOADING...", 80, kTitleFont);
  lt.outlineWidth = 3;
  lt.outlineColor = Color(0, 0, 0, 0.5f);
  props::DressLoadingCover(loading,
                           "Lean back in the air for a back flip, forward for a front flip");
  loading.SetActive(false);
  ui.LoadingPanel = loading;

  // Above the cover's spinner and dots, clear of them even at the top of its pulse.
  GameObject& models = ui::MakeRect("LoadingModels", canvas, {0.5f, 0.5f}, {0, 140}, {600, 400});
  // The bike's holder is a sibling of the loading cover, not a child. It has to be switched on and
  // off on its own, and it shows above the cover only because it is made after it.
  Icon& bike =
      ui::MakeIcon("Bike", models, {0.5f, 0.5f}, {0, 0}, 300, fa::kBicycle, Color::hex(kGold));
  bike.outlineWidth = 6;
  bike.outlineColor = Color::hex(0x7a4d00);
  ui::AddPulse(bike.gameObject(), 0.06f, 0.5f);
  models.SetActive(false);
  ui.LoadingModels = models;
}

}  // namespace tf::hudbuild
