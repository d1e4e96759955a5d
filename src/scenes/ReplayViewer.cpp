/*
 * Shows the last level run again by riding it anew, not by playing back pictures. Opening the
 * viewer takes over the loop's frame call; the level is then reloaded with the state kept from its
 * start, and recorded frame times and events are fed through the engine until the ride reaches the
 * playhead. Clock, input and interface state are exchanged around every stretch of riding, which
 * keeps the player's controls apart from the ride's. Seeking just moves the playhead, and going
 * back means riding from the start again. Leaving rides to the end and puts the player's own state
 * back.
 */
#include "scenes/ReplayViewer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "data/EconomyManager.h"
#include "data/WatchMode.h"
#include "level/Checkpoint.h"
#include "level/GhostRun.h"
#include "level/RunExport.h"
#include "menu/MainMenuController.h"
#include "platform/app/MainLoop.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "ride/Motorcycle_Controller.h"
#include "scenes/HeadlessRun.h"
#include "scenes/ReplayRun.h"
#include "scenes/ScreenButtons.h"
#include "services/GameplayUiKit.h"

namespace tf {

using namespace hudstyle;
using namespace hudkit;

namespace {

constexpr char32_t kDownload = 0xf019, kBackward = 0xf04a, kForwardIcon = 0xf04e, kMinus = 0xf068,
                   kPlus = 0xf067, kCrosshairs = 0xf05b, kSearchPlus = 0xf00e,
                   kSearchMinus = 0xf010;
// Metres the free camera moves per second of a held key, and per pixel dragged.
constexpr float kPanSpeed = 6.0f, kZoomSpeed = 8.0f, kDragMetres = 0.02f;

// Cuts to tenths without rounding and shows negative times as zero: 83,450,000 becomes 834 tenths,
// which prints as 1:23.4.
std::string clockText(std::int64_t micros) {
  const std::int64_t tenths = std::max<std::int64_t>(micros, 0) / 100'000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld:%02lld.%lld", static_cast<long long>(tenths / 600),
                static_cast<long long>(tenths / 10 % 60), static_cast<long long>(tenths % 10));
  return buf;
}

// Speeds below one keep two significant digits, as in 0.25x; from one up they print as whole
// numbers, as in 2x.
std::string speedText(double s) {
  char buf[16];
  std::snprintf(buf, sizeof buf, s < 1 ? "%.2gx" : "%.0fx", s);
  return buf;
}

// The engine's input state, moved aside or back: the watched run and the player take turns.
void swapInput(InputSystem& engineInput, InputSystem& other) {
  // The contents move while the engine's object stays where it is, so references to it remain
  // good. The frameEvents hook travels along, which is how the recorded events reach the engine
  // during the ride.
  InputSystem held = std::move(engineInput);
  engineInput = std::move(other);
  other = std::move(held);
}

// The interface laid out at the size the run was ridden at, so its recorded clicks land on
// what they pressed even in a window resized since.
class RecordedScreen {
 public:
  RecordedScreen(UiSystem& ui, const InputSystem& recorded) : ui_(ui), was_(ui.screenSizeSet()) {
    ui.setScreenSize(
        {static_cast<float>(recorded.screenWidth()), static_cast<float>(recorded.screenHeight())});
  }
  ~RecordedScreen() {
    // If no size had been set before, it is cleared rather than set to the current one, so the
    // interface is not pinned to a fixed size afterwards.
    if (was_) {
      ui_.setScreenSize(*was_);
    } else {
      ui_.clearScreenSize();
    }
  }
  RecordedScreen(const RecordedScreen&) = delete;
  RecordedScreen& operator=(const RecordedScreen&) = delete;

 private:
  UiSystem& ui_;
  std::optional<Vec2> was_;
};

}  // namespace

void ReplayViewer::ResetClassState() {
  active_.reset();
  retired_.reset();
  simulating_ = false;
  // With no loop, Watch() refuses until one is set again.
  loop = nullptr;
  WatchMode::on = false;
  Analytics::held = false;
  RunRecorder::instance().reset();
}

// Returns false with nothing changed when there is no run, the run has no frames, no loop is set
// or a viewer is already open. The shared pointer keeps the run alive for as long as it is
// watched.
bool ReplayViewer::Watch() {
  std::shared_ptr<const LevelRun> run = RunRecorder::instance().last();
  if (!run || run->frames.empty() || !loop || active_) return false;
  RunRecorder::instance().close();
  active_ = std::make_unique<ReplayViewer>(*loop, Engine::current(), std::move(run));
  ReplayViewer* v = active_.get();
  // exportNow() cuts the process's inputs just before this frame.
  v->openedAtFrame_ = Time::frameCount();
  loop->runFrame = [v](std::int64_t dt) { v->runFrame(dt); };
  return true;
}

// Presses the taps of the frame now being ridden. catchUp() raises simFrame_ after the engine's
// frame returns, so during that frame it still names the right entry.
void ReplayViewer::PressTaps() {
  ReplayViewer* v = active_.get();
  if (!v || !simulating_ || v->simFrame_ >= v->frames()) return;
  for (const std::string& op : v->run_->frames[static_cast<std::size_t>(v->simFrame_)].taps)
    TapVisibleButton(op);
}

ReplayViewer::ReplayViewer(MainLoop& l, Engine& engine, std::shared_ptr<const LevelRun> run)
    : loop_(l), engine_(engine), run_(std::move(run)) {
  // The seek bar covers this length, while leave() rides on to lengthMicros().
  length_ = run_->watchMicros();
}

ReplayViewer::~ReplayViewer() = default;

// Moves the target and nothing else; the ride follows in the next catchUp(), so several seeks in
// one frame cost one ride.
void ReplayViewer::seek(std::int64_t micros) {
  playhead_ = std::clamp<std::int64_t>(micros, 0, length_);
}

void ReplayViewer::seekFraction(double f) {
  seek(static_cast<std::int64_t>(std::clamp(f, 0.0, 1.0) * static_cast<double>(length_)));
}

void ReplayViewer::follow() {
  following_ = true;
  camPan_ = Vec2(0.0f);
  camZoom_ = 0.0f;
}

// The sum of all zooming stays between 25 back and 8 forward. Following has to end here, as
// present() ignores the offsets while it is on.
void ReplayViewer::zoom(float by) {
  camZoom_ = std::clamp(camZoom_ + by, -25.0f, 8.0f);
  following_ = false;
}

// Runs once, before the first restart(), because that overwrites the economy and energy values
// saved here for leave() to put back.
void ReplayViewer::enter() {
  started_ = true;
  if (EconomyManager::instance) liveEconomy_ = EconomyManager::instance->Game_Eco;
  liveEnergy_ = EconomyManager::energyBar;
  liveRefill_ = EconomyManager::previousEnergyRefillTime;
  liveAfterRun_ = EconomyManager::timeAfterLastRun;
  liveSaved_ = EconomyManager::lastSaved;
  liveSound_ = AudioListener::enabled();
  AudioListener::setEnabled(false);
  WatchMode::on = true;
  Analytics::held = true;
  RunRecorder::instance().held = true;
  simInput_ = std::make_shared<InputSystem>();
  buildOverlay();
}

// Order matters: the run's state goes in before the scene loads, so scripts waking in it find the
// values they had then. The player's clock, input and interface state come back once the load is
// done.
void ReplayViewer::restart() {
  // Everything the run began with, as it was at its load.
  InputSystem& input = engine_.system<InputSystem>();
  liveClock_ = engine_.clock();
  engine_.clock() = run_->clock;
  *simInput_ = *run_->input;
  // Set after the copy above, which would overwrite it. It throws away whatever came in and hands
  // over the recorded events of the frame being ridden, or none past the last one.
  simInput_->frameEvents = [this](std::vector<InputSystem::Event>& events) {
    events.clear();
    if (simFrame_ < frames()) events = run_->frames[static_cast<std::size_t>(simFrame_)].events;
  };
  swapInput(input, *simInput_);
  // A copy, since the ride changes it and the run must stay as it was for the next restart.
  simUi_ = run_->ui;
  engine_.system<UiSystem>().swapInputState(simUi_);
  Random::stream().setState(run_->random);
  MainMenuController::modeType = run_->modeType;
  // The scratch store is opened afresh from the run's preferences, so nothing written by an
  // earlier pass carries over into this one.
  PreferenceStore::shared().closeScratch();
  PreferenceStore::shared().openScratch(run_->prefs);
  if (EconomyManager::instance && run_->economy)
    EconomyManager::instance->Game_Eco = *run_->economy;
  EconomyManager::energyBar = run_->energyBar;
  EconomyManager::previousEnergyRefillTime = run_->previousEnergyRefillTime;
  EconomyManager::timeAfterLastRun = run_->timeAfterLastRun;
  EconomyManager::lastSaved = run_->lastSaved;
  const LevelRun::Ride& r = run_->ride;
  Motorcycle_Controller::crash = r.crash;
  Motorcycle_Controller::crashed = r.crashed;
  Motorcycle_Controller::isControllable = r.isControllable;
  Motorcycle_Controller::hasEnterenCheckpoint = r.hasEnterenCheckpoint;
  Motorcycle_Controller::score = r.score;
  Motorcycle_Controller::cleanLandings = r.cleanLandings;
  Motorcycle_Controller::perfectLandings = r.perfectLandings;
  Checkpoint::scoreAtLastPoint = r.scoreAtLastPoint;
  GhostRun::watchedBest = run_->ghost;
  simulating_ = true;
  {
    // The block ends the recorded screen size as soon as the scene has loaded.
    RecordedScreen screen(engine_.system<UiSystem>(), *run_->input);
    engine_.loadSceneNow(run_->buildIndex);
  }
  simulating_ = false;
  // The clock as the load left it is kept for the first ridden frame, so it must be taken before
  // the player's clock goes back.
  simClock_ = engine_.clock();
  engine_.clock() = liveClock_;
  swapInput(input, *simInput_);
  engine_.system<UiSystem>().swapInputState(simUi_);
  simFrame_ = 0;
  simMicros_ = 0;
  ++restarts_;
}

// Brings the ride up to the playhead. Calling it again without moving the playhead does nothing
// more, so callers may seek and call it freely.
void ReplayViewer::catchUp() {
  if (!started_) enter();
  // The ride can only go forward. A playhead behind it needs the level loaded again and every
  // frame up to there ridden once more.
  if (restarts_ == 0 || playhead_ < simMicros_) restart();
  // Leaves early when no whole frame fits, which spares the exchange of clock, input and interface
  // state.
  if (simFrame_ >= frames() ||
      simMicros_ + run_->frames[static_cast<std::size_t>(simFrame_)].micros > playhead_)
    return;
  InputSystem& input = engine_.system<InputSystem>();
  UiSystem& ui = engine_.system<UiSystem>();
  liveClock_ = engine_.clock();
  engine_.clock() = simClock_;
  swapInput(input, *simInput_);
  ui.swapInputState(simUi_);
  // A long seek may ride many frames in one call; drawing is off for them, and present() draws the
  // outcome once.
  const bool draws = engine_.renderFrames;
  engine_.renderFrames = false;
  const Canvas* own = canvas_.get();
  // Without this the recorded clicks would land on the viewer's own overlay instead of the level's
  // controls.
  ui.skipCanvas = [own](const Canvas& c) { return &c == own; };
  simulating_ = true;
  RecordedScreen screen(ui, *run_->input);
  // Frames that end by the playhead are ridden; the one across it waits.
  while (simFrame_ < frames()) {
    const std::int64_t dt = run_->frames[static_cast<std::size_t>(simFrame_)].micros;
    // With frames of 16,667 and the playhead at 40,000, two are ridden, to 33,334; the third would
    // end at 50,001 and waits.
    if (simMicros_ + dt > playhead_) break;
    engine_.frame(dt);
    simMicros_ += dt;
    ++simFrame_;
  }
  simulating_ = false;
  ui.skipCanvas = nullptr;
  engine_.renderFrames = draws;
  // The ride's clock is saved before the player's replaces it, so the next call goes on from this
  // very moment.
  simClock_ = engine_.clock();
  engine_.clock() = liveClock_;
  swapInput(input, *simInput_);
  ui.swapInputState(simUi_);
}

// Takes the place of the loop's normal frame while watching. Leaving and exporting are done here,
// from flags, because both ride the level and that must not happen in the middle of present(),
// where the keys and buttons are read.
void ReplayViewer::runFrame(std::int64_t dt) {
  if (exitAsked_) {
    leave();
    return;
  }
  if (exportAsked_) exportNow();
  if (started_ && !paused_) {
    // Speed scales the playhead's step and not the ridden frames: at half speed 16,667 adds 8,334,
    // and a frame is ridden about every second call. The frame times stay as recorded, so the ride
    // comes out the same.
    playhead_ = std::min(length_, playhead_ + static_cast<std::int64_t>(
                                                  std::llround(static_cast<double>(dt) * speed())));
    // At the end the viewer pauses and stays open, so the player can still seek back.
    if (playhead_ >= length_) paused_ = true;
  }
  catchUp();
  present(dt);
}

// Runs one frame of the viewer's own side and draws it over the level as the ride left it. The
// clock moves first, then input, then the interface, since each reads the one before.
void ReplayViewer::present(std::int64_t dt) {
  Engine::Clock& c = engine_.clock();
  c.frameCount += 1;
  c.frameMicros = dt;
  c.realMicros += dt;
  // No game time passes in this frame; the level moves in catchUp() alone.
  c.scaledMicros = 0;
  UiSystem& ui = engine_.system<UiSystem>();
  // Only the viewer shows: the level's interface, and what the watched run opens over it (an
  // ad, a notice), stay as they are underneath.
  const Canvas* own = canvas_.get();
  // The reverse of the filter in catchUp(): here the viewer's canvas is the one that stays.
  ui.skipCanvas = [own](const Canvas& k) { return &k != own; };
  engine_.system<InputSystem>().beginFrame();
  // The viewer's keys are its own (the arrows pan): no focus moves, and no ring is drawn.
  const bool focusKeys = ui.readFocusKeys;
  ui.readFocusKeys = false;
  ui.beginFrame();
  // A scripted run goes on acting (and ends) on the player's side.
  if (HeadlessRunner* r = HeadlessRunner::instance; r && r->isActiveAndEnabled()) {
    // Called by hand, as the engine's own frame does not run on this side.
    r->Update();
    r->LateUpdate();
  }
  readKeys(dt);
  readDrag();
  refreshOverlay();
  Camera* cam = Camera::main();
  Transform* t = cam ? &cam->transform() : nullptr;
  // The pose is kept because the pan and zoom are added for this one drawing. Left in place, they
  // would add up frame after frame and disturb the ride's own camera.
  const Vec3 p = t ? t->position() : Vec3(0.0f);
  const Quat q = t ? t->rotation() : Quat(1, 0, 0, 0);
  if (t && !following_)
    t->setPosition(p + t->right() * camPan_.x + t->up() * camPan_.y + t->forward() * camZoom_);
  engine_.present();
  if (t) t->setPositionAndRotation(p, q);
  // The ride needs the real setting again in the next catchUp().
  ui.readFocusKeys = focusKeys;
  ui.skipCanvas = nullptr;
}

void ReplayViewer::readKeys(std::int64_t dt) {
  // In seconds, so held keys move at the same pace at any frame rate: a frame of 16,667 pans by 6
  // * 0.0167, about 0.1.
  const float s = static_cast<float>(dt) * 1e-6f;
  if (Input::GetKeyDown(KeyCode::Space)) togglePause();
  if (Input::GetKeyDown(KeyCode::J)) seekBy(-kSeekStepMicros);
  if (Input::GetKeyDown(KeyCode::L)) seekBy(kSeekStepMicros);
  if (Input::GetKeyDown(KeyCode::Q)) slower();
  if (Input::GetKeyDown(KeyCode::E)) faster();
  if (Input::GetKeyDown(KeyCode::F)) follow();
  if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Backspace)) exit();
  // Each digit jumps to that many tenths of the run: 0 is the start, 5 the middle and 9 nine
  // tenths.
  for (int k = 0; k <= 9; ++k) {
    if (Input::GetKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + k)))
      seekFraction(k / 10.0);
  }
  Vec2 move(0.0f);
  if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A)) move.x -= 1;
  if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D)) move.x += 1;
  if (Input::GetKey(KeyCode::UpArrow)) move.y += 1;
  if (Input::GetKey(KeyCode::DownArrow)) move.y -= 1;
  if (move.x != 0 || move.y != 0) pan(move * (kPanSpeed * s));
  if (Input::GetKey(KeyCode::W)) zoom(kZoomSpeed * s);
  if (Input::GetKey(KeyCode::S)) zoom(-kZoomSpeed * s);
}

void ReplayViewer::readDrag() {
  // A drag that starts off the controls moves the camera.
  const std::vector<Touch>& touches = Input::touches();
  if (touches.empty()) {
    dragging_ = false;
    return;
  }
  const Touch& t = touches.front();
  const Vec2 at(t.x, t.y);
  UiSystem& ui = engine_.system<UiSystem>();
  if (t.phase == TouchPhase::Began) {
    const float h = ui.screenSize().y;
    std::optional<UiSystem::Hit> hit = ui.raycast({t.x, h - t.y});
    // The blocker behind the controls is hit as well but is not selectable, so a touch on it still
    // starts a drag.
    dragging_ = !hit || !hit->selectable;
    dragFrom_ = at;
    return;
  }
  // A touch that began on a control, or before the viewer saw it, moves nothing until a new one
  // begins.
  if (!dragging_) return;
  if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
    dragging_ = false;
    return;
  }
  const Vec2 d = at - dragFrom_;
  // Moved along each time, so the next difference is that frame's step and not the whole drag.
  dragFrom_ = at;
  // The scene follows the finger: drag right, the view moves left.
  if (d.x != 0 || d.y != 0) pan(-d * kDragMetres);
}

void ReplayViewer::buildOverlay() {
  ConstructionScope scope;
  GameObject& root = ui::MakeCanvas("ReplayViewer", 900);
  // restart() loads the scene again, which would otherwise take the overlay with it.
  DontDestroyOnLoad(root);
  overlay_ = root;
  canvas_ = root.GetComponent<Canvas>();
  // Takes every touch the controls do not, so nothing reaches the level below.
  Image& blocker = ui::MakeFill("Blocker", root).AddComponent<Image>();
  blocker.color = Color(0, 0, 0, 0.01f);
  blocker.raycastTarget = true;
  Image& top = Pill(root, "Title", {0.5f, 1}, {0, -60}, {1240, 76});
  top.color = Color::hex(0x101827, 0.78f);
  Label(top.gameObject(), "Text", {0.5f, 0.5f}, {0, 2}, {1180, 64},
        "REPLAY   Space pause  J/L 5 s  0-9 jump  Q/E speed  arrows, drag pan  W/S zoom  F follow  "
        "Esc leave",
        26);
  Image& band =
      ui::MakeImage("Bar", root, {0.5f, 0}, {0, 120}, {1360, 230}, Color::hex(0x101827, 0.82f), 26);
  GameObject& bar = band.gameObject();
  bar_ = bar;
  timeText_ = Label(bar, "Time", {0, 1}, {170, -34}, {300, 50}, "0:00.0 / 0:00.0", 34, kTitleFont,
                    Color::white(), TextAnchor::MiddleLeft);
  speedText_ = Label(bar, "Speed", {1, 1}, {-190, -34}, {300, 50}, "1x", 34, kTitleFont,
                     Color::hex(kGold), TextAnchor::MiddleRight);
  cameraText_ = Label(bar, "Camera", {0.5f, 1}, {0, -34}, {420, 50}, "FOLLOW CAMERA", 28, kTextFont,
                      Color::hex(0xb9c6da));
  Button& seekBar =
      ui::MakeButton("SeekBar", bar, {0.5f, 1}, {0, -84}, {1280, 34}, Color::hex(0x33415c));
  Image& fill = ui::MakeImage("Fill", seekBar.gameObject(), {0, 0.5f}, {0, 0}, {0, 34},
                              Color::hex(kOrange), 17);
  // The pivot sits on the left edge, so the fill grows to the right when refreshOverlay() sets its
  // width.
  if (auto* rt = fill.gameObject().GetComponent<RectTransform>())
    rt->place({0, 0.5f}, {0, 0}, {0, 34}, {0, 0.5f});
  // Clicks on the filled part must reach the seek bar underneath.
  fill.raycastTarget = false;
  barFill_ = fill;
  // The click brings no position, so it is worked out from the pointer and the bar's drawn
  // rectangle: x 800 on a bar from 320 that is 1280 wide gives 0.375. A touch is preferred to the
  // mouse when there is one.
  seekBar.onClick.AddListener([this] {
    UiSystem& ui = engine_.system<UiSystem>();
    for (const UiSystem::Control& c : ui.visibleControls()) {
      if (c.name != "SeekBar" || c.rect.width <= 0) continue;
      const Vec2 m = Input::mousePosition();
      const std::vector<Touch>& t = Input::touches();
      const float x = t.empty() ? m.x : t.front().x;
      seekFraction((x - c.rect.x) / c.rect.width);
      return;
    }
  });
  // A null op marks a button whose action needs an argument; the click handler picks those by
  // name.
  struct Control {
    const char* name;
    char32_t icon;
    unsigned color;
    void (ReplayViewer::*op)();
  };
  std::vector<Control> controls = {
      {"ExitViewer", fa::kTimes, kRed, &ReplayViewer::exit},
      {"SeekBack", kBackward, kBlue, nullptr},
      {"PlayPause", fa::kPause, kGreen, &ReplayViewer::togglePause},
      {"SeekForward", kForwardIcon, kBlue, nullptr},
      {"SpeedDown", kMinus, 0x53627a, &ReplayViewer::slower},
      {"SpeedUp", kPlus, 0x53627a, &ReplayViewer::faster},
      {"ZoomOut", kSearchMinus, 0x3a8fb7, nullptr},
      {"ZoomIn", kSearchPlus, 0x3a8fb7, nullptr},
      {"FollowCamera", kCrosshairs, kOrange, &ReplayViewer::follow},
  };
  // A process that keeps its inputs (a level run from the command line) can share them.
  if (ReplaySession::current && ReplaySession::current->recorder)
    controls.push_back({"Export", kDownload, 0x7a4fd6, &ReplayViewer::exportRun});
  const int n = static_cast<int>(controls.size());
  // Ten buttons at 140 would crowd the bar, which is 1360 wide; at 128 they take 1280.
  const float step = n > 9 ? 128.0f : 140.0f;
  for (int i = 0; i < n; ++i) {
    const Control& c = controls[static_cast<std::size_t>(i)];
    // Centres the row: nine buttons at 140 run from -560 to 560.
    const float x = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * step;
    Button& b =
        Action(bar, c.name, {0.5f, 0}, {x, 74}, {step - 20.0f, 110}, c.color, c.icon, "", bar, "");
    // The list of controls ends with this method, so the handler keeps its own copies of the name
    // and the op.
    const std::string name = c.name;
    auto op = c.op;
    b.onClick.AddListener([this, op, name] {
      if (op) {
        (this->*op)();
      } else if (name == "SeekBack") {
        seekBy(-kSeekStepMicros);
      } else if (name == "SeekForward") {
        seekBy(kSeekStepMicros);
      } else if (name == "ZoomIn") {
        zoom(3.0f);
      } else if (name == "ZoomOut") {
        zoom(-3.0f);
      }
    });
    if (name == "PlayPause") {
      if (Transform* icon = b.transform().Find("Icon"))
        pauseIcon_ = icon->gameObject().GetComponent<Icon>();
    }
  }
}

void ReplayViewer::refreshOverlay() {
  // Shows the time ridden rather than the playhead, so the figures and the bar match the picture
  // on screen.
  if (timeText_) timeText_->text = clockText(simMicros_) + " / " + clockText(length_);
  if (speedText_) speedText_->text = speedText(speed()) + (paused_ ? "  PAUSED" : "");
  if (cameraText_) {
    // A notice takes the camera line until its time runs out, then the camera mode shows again.
    cameraText_->text = engine_.clock().realMicros < noticeUntil_ ? notice_
                        : following_                              ? "FOLLOW CAMERA"
                                                                  : "FREE CAMERA (F: follow)";
  }
  if (pauseIcon_) {
    const char32_t want = paused_ ? fa::kPlay : fa::kPause;
    if (pauseIcon_->icon() != want) pauseIcon_->setIcon(want);
  }
  if (barFill_) {
    if (auto* rt = barFill_->gameObject().GetComponent<RectTransform>()) {
      const double f =
          length_ > 0 ? static_cast<double>(simMicros_) / static_cast<double>(length_) : 0;
      rt->sizeDelta = {1280.0f * static_cast<float>(f), 34.0f};
    }
  }
}

// Rides to the end, writes the process's recording cut back to the run, then returns to the place
// being watched. Going back reloads the level, so an export can cost two rides.
void ReplayViewer::exportNow() {
  exportAsked_ = false;
  ReplaySession* session = ReplaySession::current;
  if (!session || !session->recorder) return;
  // The ride goes with the inputs when the run finished: it is taken at the run's end.
  const std::int64_t at = playhead_;
  seek(length_);
  catchUp();
  // The process's inputs up to the click that opened the viewer: the run, not the watching.
  Replay cut = session->recorder->replay;
  // The frame that opened the viewer is left out as well: opened at 500, the export keeps entries
  // up to 499.
  const std::int64_t keep = openedAtFrame_ - 1;
  std::erase_if(cut.entries, [keep](const Replay::Entry& e) { return e.frame > keep; });
  std::vector<std::pair<std::int64_t, std::int64_t>> times;
  std::int64_t left = keep;
  // Frame times are stored as a count and a length, so the last group may need splitting. Keeping
  // 100 of (60, 16,667) and (60, 20,000) gives 60 of the first and 40 of the second.
  for (const auto& [count, micros] : cut.frameTimes) {
    if (left <= 0) break;
    times.emplace_back(std::min(count, left), micros);
    left -= times.back().first;
  }
  cut.frameTimes = std::move(times);
  std::optional<std::string> path = ExportReplay(cut);
  seek(at);
  catchUp();
  notice_ = path ? "EXPORTED " + std::filesystem::path(*path).filename().string()
                 : "COULD NOT EXPORT (see the log)";
  // Measured on the player's clock, which catchUp() has put back by now, so the notice lasts four
  // real seconds even when paused.
  noticeUntil_ = engine_.clock().realMicros + 4'000'000;
}

void ReplayViewer::leave() {
  // The rest of the run is ridden, up to the click that opened the viewer, and the scene is
  // the player's again as they left it.
  playhead_ = run_->lengthMicros();
  catchUp();
  // The interface goes on from where the ride left it (its focus, its held pointers).
  engine_.system<UiSystem>().swapInputState(simUi_);
  // These come back after the last ride, which would otherwise write over them again.
  if (EconomyManager::instance && liveEconomy_) EconomyManager::instance->Game_Eco = *liveEconomy_;
  EconomyManager::energyBar = liveEnergy_;
  EconomyManager::previousEnergyRefillTime = liveRefill_;
  EconomyManager::timeAfterLastRun = liveAfterRun_;
  EconomyManager::lastSaved = liveSaved_;
  PreferenceStore::shared().closeScratch();
  WatchMode::on = false;
  Analytics::held = false;
  AudioListener::setEnabled(liveSound_);
  RunRecorder::instance().held = false;
  if (overlay_) Destroy(overlay_.get());
  // The level in place is the one restart() loaded, so a scripted runner has to take it up anew.
  if (HeadlessRunner* r = HeadlessRunner::instance) r->adoptLevel();
  // Without a call of its own here, the loop goes back to its normal frames.
  loop_.runFrame = nullptr;
  // Gone after this frame: the loop holds a copy of the call it is in.
  retired_ = std::move(active_);
}

}  // namespace tf
