#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/UiSystem.h"
#include "scenes/RunRecording.h"

namespace tf {

class Canvas;
class Icon;
class Image;
class MainLoop;
class Text;

/// Plays a recorded level run back in the level scene by riding it again: the recorded frame
/// times, input and taps go through the engine frame by frame, so what shows is what was
/// ridden. It drives the loop itself: each shown frame simulates as many recorded frames as
/// the playback has moved on (none while paused, four at a time at 4x, one every fourth shown
/// frame at 0.25x), then draws the scene with its own controls over it, leaving the scene as
/// it was between two recorded frames. Seeking back rides the run again from its load,
/// without drawing; seeking on rides from where it is. While it watches, nothing lasting
/// changes (WatchMode): the save, the preferences and the kept ghost are as they were, no
/// sound plays and the level's own interface is hidden. Leaving rides the rest of the run and
/// hands its end (the result screen) back to the player.
class ReplayViewer {
 public:
  static constexpr std::array<double, 5> kSpeeds{0.25, 0.5, 1.0, 2.0, 4.0};
  /// A step of the seek keys.
  static constexpr std::int64_t kSeekStepMicros = 5'000'000;

  /// The loop the game runs in (set once by the game's set-up).
  static inline MainLoop* loop = nullptr;
  /// The viewer while a run is watched, else null.
  static ReplayViewer* active() { return active_.get(); }
  /// The viewer open now, else the one left last; null when none was opened.
  static const ReplayViewer* latest() { return active_ ? active_.get() : retired_.get(); }
  /// A frame of the watched run is being ridden now.
  static bool simulating() { return simulating_; }
  /// Starts watching the recorder's last run; false when there is none (or no loop).
  static bool Watch();
  /// Presses the taps of the recorded frame being ridden (from where scripts press theirs).
  static void PressTaps();
  /// Puts the class-wide fields back to their first values.
  static void ResetClassState();

  ReplayViewer(MainLoop& loop, Engine& engine, std::shared_ptr<const LevelRun> run);
  ~ReplayViewer();

  // Controls (a click or key asks; the next frame does it).
  void togglePause() { paused_ = !paused_; }
  void setPaused(bool p) { paused_ = p; }
  void faster() { speed_ = std::min<int>(speed_ + 1, static_cast<int>(kSpeeds.size()) - 1); }
  void slower() { speed_ = std::max(speed_ - 1, 0); }
  void seek(std::int64_t micros);
  void seekBy(std::int64_t micros) { seek(target() + micros); }
  void seekFraction(double f);
  void follow();
  void pan(Vec2 by) { camPan_ += by, following_ = false; }
  void zoom(float by);
  void exit() { exitAsked_ = true; }
  /// Shares the process's recorded inputs (ExportReplay), with the ride when it finished.
  void exportRun() { exportAsked_ = true; }

  /// The loop's frame while watching.
  void runFrame(std::int64_t dtMicros);
  /// Rides the recorded frames up to the playhead now (no drawing).
  void catchUp();

  bool paused() const { return paused_; }
  double speed() const { return kSpeeds[static_cast<std::size_t>(speed_)]; }
  bool following() const { return following_; }
  /// Time ridden so far and the run's length, in microseconds.
  std::int64_t position() const { return simMicros_; }
  std::int64_t length() const { return length_; }
  std::int64_t framesRidden() const { return simFrame_; }
  std::int64_t frames() const { return static_cast<std::int64_t>(run_->frames.size()); }
  /// Times the run was ridden again from its load (the first time included).
  int restarts() const { return restarts_; }
  const LevelRun& run() const { return *run_; }

 private:
  void enter();
  void leave();
  void exportNow();
  void restart();
  void simStep();
  void present(std::int64_t dt);
  void readKeys(std::int64_t dt);
  void readDrag();
  void buildOverlay();
  void refreshOverlay();
  std::int64_t target() const { return playhead_; }

  static inline std::unique_ptr<ReplayViewer> active_;
  /// The viewer that just left; it goes when the next one comes.
  static inline std::unique_ptr<ReplayViewer> retired_;
  static inline bool simulating_ = false;

  MainLoop& loop_;
  Engine& engine_;
  std::shared_ptr<const LevelRun> run_;
  std::int64_t length_ = 0;

  // The live side: what the player's process had when watching began.
  Engine::Clock liveClock_;
  std::shared_ptr<InputSystem> liveInput_;
  std::optional<GameEconomy> liveEconomy_;
  int liveEnergy_ = 0;
  double liveRefill_ = 0, liveAfterRun_ = 0;
  std::int64_t liveSaved_ = 0;
  bool liveSound_ = true;

  // The ridden side.
  Engine::Clock simClock_;
  std::shared_ptr<InputSystem> simInput_;
  UiSystem::InputState simUi_;
  std::int64_t simFrame_ = 0, simMicros_ = 0;
  std::int64_t playhead_ = 0;
  bool started_ = false;
  int restarts_ = 0;

  bool paused_ = false;
  int speed_ = 2;
  bool exitAsked_ = false, exportAsked_ = false;
  std::string notice_;
  std::int64_t noticeUntil_ = 0;    // live real time the notice shows until
  std::int64_t openedAtFrame_ = 0;  // the process's frame whose click opened the viewer
  bool following_ = true;
  Vec2 camPan_{0.0f};
  float camZoom_ = 0.0f;  // metres towards the bike (negative: away)
  bool dragging_ = false;
  Vec2 dragFrom_{0.0f};

  Ref<GameObject> overlay_;
  Ref<Canvas> canvas_;
  Ref<Image> barFill_;
  Ref<GameObject> bar_;
  Ref<Text> timeText_, speedText_, cameraText_;
  Ref<Icon> pauseIcon_;
};

}  // namespace tf
