#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "scenes/RunReport.h"
#include "scenes/ScriptedInput.h"

namespace tf {

class MainLoop;
class ReferenceRider;

/// What one headless run does (from the command line): a level, or the menu and whatever
/// levels it starts.
struct HeadlessRunConfig {
  int mode = 0;
  int level = 1;
  /// The run begins in the menu (scene 0) rather than at a level; mode and level are unused.
  bool fromMenu = false;
  std::optional<ScriptedInput> input;
  bool bot = false;
  double maxSeconds = 600.0;
  double linger = 0.0;
  std::string reportFile;    // empty: standard output
  double reportEvery = 0.0;  // rewrite the report this often (seconds) while running; 0: never
  std::string screenshotFile;
  double screenshotAt = -1.0;
  AdFill ads = AdFill::Fill;
  /// Errors reported from the start (a replay's, whose script is not there to make them).
  std::vector<std::string> errors;
  /// Write the report and quit once the run is over. A player's windowed level never does.
  bool quitWhenDone = true;
};

/// Lives across the run's scene loads (restart, next level, menu): feeds scripted input,
/// counts level starts, watches for the end of the latest level, and writes the report.
class HeadlessRunner : public Behaviour {
 public:
  static inline HeadlessRunner* instance = nullptr;
  /// Why the final report could not be written; empty when it was.
  static inline std::string reportError;
  /// Puts the class-wide fields back to their first values (registered with ProcessState).
  static void ResetClassState();

  HeadlessRunConfig config;
  MainLoop* loop = nullptr;
  RunReport report;
  bool finished = false;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  /// Starts the level as the menu does: stores the level, sets the set, loads its scene.
  /// A menu run loads the menu instead.
  void StartLevel();
  /// The level shown now is the one already watched (a replay's end handed back): it is no
  /// new start.
  void adoptLevel();

 private:
  /// A press whose release is due (a click's button, a tap's finger, a held key).
  struct PendingRelease {
    enum class Kind { Mouse, Finger, Key, Pad } kind;
    std::int64_t dueMicros = 0;
    int pressFrame = 0;
    int x = 0, y = 0;  // mouse
    long long finger = 0;
    float fx = 0, fy = 0;
    int key = 0;  // SDL key, or pad button
  };

  double sinceStart() const;
  double runSeconds() const;
  void beginMenu();
  void beginLevel();
  void applyEvents();
  void act(const ScriptedEvent& e);
  void releaseDue();
  void pressCall(const std::string& operation);
  void observe();
  void collect();
  void finish();
  bool writeReport();

  std::int64_t startMicros_ = -1;     // the latest level start (a menu run: its first frame)
  std::int64_t runStartMicros_ = -1;  // the first level start (a menu run: its first frame)
  Ref<GameObject> levelObject_;       // the game manager's object of the latest level
  std::size_t nextEvent_ = 0;
  std::vector<PendingRelease> pending_;
  long long nextFinger_ = 1;
  double endedAt_ = -1.0;  // run seconds at which the latest level ended
  double nextLiveReport_ = 0.0;
  bool screenshotTaken_ = false;
  bool wasCrashed_ = false;
  Ref<GameObject> lastPoint_;
};

/// Checks the command line's level request and content, then runs the level headless.
/// Returns the exit code: 0 once the report is written, 1 when it could not be, 2 for a bad
/// request or content.
int RunHeadlessLevel(MainLoop& loop, HeadlessRunConfig config);
/// Runs from the menu (config.fromMenu set): scripted input drives the menu, and the levels it
/// starts are watched and reported as a level run's are. Exit codes as RunHeadlessLevel's.
int RunHeadlessMenu(MainLoop& loop, HeadlessRunConfig config);

/// Whether the daily reward waits to be claimed, as the menu would show it.
bool DailyRewardWaiting();

}  // namespace tf
