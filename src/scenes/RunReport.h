#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tf {

/// What a run reports: the latest level's outcome, its results, the final texts and screens.
/// Field names are the JSON keys and stay stable; new keys may be added.
struct RunReport {
  int mode = 0;
  int level = 1;
  // complete | failed | stunt_failed | running; "menu" before a menu run starts a level
  std::string outcome = "running";
  bool timeUp = false;
  int crashes = 0;
  double gameplayTimer = 0;
  double trackDistance = 0;
  double Reverse_Time = 0;
  int rewardedStars = 0;
  int rewardedCoins = 0;
  int timeCompleteCoins = 0;
  int gameplayCoinsCollected = 0;
  int score = 0;
  int backflipScore = 0;
  int frontflipScore = 0;
  int FinshedStunt = 0;
  bool showBestTimeNewRecord = false;
  int checkpointsPassed = 0;
  double maxSpeed = 0;
  int userCoins = 0;
  struct Record {
    bool completed = false;
    double best_time = 0;
    int most_Stars = 0;
    int Reward_coins = 0;
  } record;
  struct Texts {
    std::string gameplayTimerText, finalTimeText, S_CurrentTime, S_BestTime, levelNumberText,
        TotalCoinsText;
  } texts;
  double simSeconds = 0;
  long long frames = 0;
  double wallSeconds = 0;
  int scene = -1;                    // build index of the scene at the end
  std::vector<std::string> screens;  // panels drawn at the end, topmost first
  struct Control {
    std::string name, path, text;  // path: names from its panel down
    std::array<float, 4> rect{};   // x, y, w, h in frame pixels, origin top-left
  };
  std::vector<Control> buttons;     // interactable controls drawn at the end, topmost first
  int starts = 0;                   // level starts in the run
  double sinceStart = 0;            // unscaled seconds since the latest level start
  std::vector<std::string> errors;  // script events that could not act
  /// The latest level's time at each checkpoint passed against the raced best run's there
  /// (best and delta empty without one).
  struct Split {
    int checkpoint = 0;
    double time = 0;
    std::optional<double> best, delta;
  };
  std::vector<Split> splits;
  struct GhostRace {
    bool loaded = false;               // a ghost was raced
    std::optional<double> finishTime;  // its finish time
  } ghost;
  /// The latest level's crash markers: those it began with, and this run's crashes added.
  struct CrashMarkerCount {
    int shown = 0;
    int added = 0;
    int drawn = 0;  // markers on screen at the end (none while the setting hides them)
  } crashMarkers;
  /// The status bar's values and the menu's choices, at the end (in every run).
  struct Menu {
    int coins = 0;
    int gems = 0;
    int energy = 0;          // units of the energy meter
    std::string energyText;  // the countdown to the next unit as the status bar draws it
    bool dailyRewardAvailable = false;
    int modeType = 0;      // the chosen set
    int currentLevel = 1;  // the level the menu (or Next) stored to start
    int vehicle = 0;       // the equipped bike's record index (0-based, as in the save)
    int character = 0;     // the equipped rider's record index
    std::vector<int> unlockedVehicles;    // record indexes owned
    std::vector<int> unlockedCharacters;  // record indexes owned
    bool doubleCoinsAvailable = false;
    std::string doubleCoinsText;  // the wait until the offer comes back; empty when available
  } menu;
  /// Windowed runs only: frame times (ms) outside loading, and how many took over 100 ms.
  struct FrameMs {
    double p50 = 0, p95 = 0, p99 = 0, max = 0;
    long long frames = 0, over100 = 0;
  };
  std::optional<FrameMs> frameMs;
  /// Windowed runs only: the process's CPU time over the run as a share of its wall time (100
  /// is one core busy), its peak resident memory (MiB) and the frames that showed nothing new
  /// and were not drawn.
  std::optional<double> cpuPercent;
  std::optional<double> rssMB;
  std::optional<long long> restingFrames;
  /// Windowed runs only: seconds from the start of the process to the first frame shown.
  std::optional<double> launchSeconds;
  /// Runs that watched a replay only: the viewer as it is now (or as it was left).
  struct Viewer {
    bool watching = false;  // still open
    double position = 0;    // seconds of the run ridden so far
    double length = 0;      // seconds worth watching: up to a little after the ride's end
    long long framesRidden = 0, frames = 0;  // frames recorded: until the viewer was opened
    double speed = 1;
    bool paused = false, following = true;
    int restarts = 0;  // times the run was ridden again from its start
  };
  std::optional<Viewer> viewer;

  /// The report as one JSON object (keys in the order above), with a trailing newline.
  std::string toJson() const;
};

}  // namespace tf
