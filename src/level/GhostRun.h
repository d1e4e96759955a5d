#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace tf {

/// The best completed run of a level: its finish and checkpoint times, and the poses of the
/// bike's and rider's parts sampled while it was ridden, so it plays back without
/// re-simulating (it can never drift from what was ridden).
struct Ghost {
  static constexpr std::uint32_t kFormat = 1;
  static constexpr std::size_t kMaxBytes = 64u << 20;
  static constexpr float kSampleSeconds = 0.1f;

  std::string version;
  int mode = 0, level = 1;
  double finishTime = 0;
  std::vector<double> splits;      // gameplay time at each checkpoint passed, in order
  std::vector<std::string> parts;  // paths below the bike's root
  struct Pose {
    Vec3 p{0.0f};
    Quat q{1, 0, 0, 0};
  };
  std::vector<Pose> poses;  // sample-major: parts.size() poses per sample

  std::size_t samples() const { return parts.empty() ? 0 : poses.size() / parts.size(); }
  /// The pose of part at gameplay time t, between the samples around it.
  Pose at(std::size_t part, double t) const;

  std::string encode() const;
  static std::optional<Ghost> decode(std::string_view bytes, std::string& why);
  /// Reads a ghost file (outside input). Missing: nothing, why empty.
  static std::optional<Ghost> load(const std::string& path, std::string& why);
  /// Where the kept best of a level lives: ghosts/ in the data folder.
  static std::string keptPath(int mode, int level);
};

/// One split: the run's time at a checkpoint against the best run's there.
struct Split {
  int checkpoint = 0;  // 1 for the first passed
  double time = 0;
  std::optional<double> best, delta;
};

/// Lives in a level: races the kept (or given) ghost translucent beside the bike, takes the
/// splits at each checkpoint, samples this run's poses and keeps it when it beats the best.
class GhostRun : public Behaviour {
 public:
  static inline GhostRun* instance = nullptr;
  /// --ghost FILE: race this one instead of the level's kept best.
  static inline std::string ghostFile;
  /// The next level load races the level's kept best (the result screen's "Race ghost"),
  /// shown whatever the "Ghosts" preference says.
  static inline bool raceRequested = false;
  /// Asks the next load of the level to race its kept best.
  static void RequestRace();
  /// What a run being watched again raced when it was ridden (WatchMode): files kept since
  /// then do not change what it shows.
  static inline std::optional<Ghost> watchedBest;
  /// Whether the level has a kept best to race.
  static bool HasKeptBest(int mode, int level);
  static void ResetClassState();

  std::optional<Ghost> best;
  std::vector<Split> splits;
  bool kept = false;  // this run became the level's best
  /// This run's ride so far (its poses and checkpoint times).
  const Ghost& ride() const { return run_; }

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;
  /// The level is complete at gameplay time t: keeps the run when it beats the best.
  void LevelCompleted(double t);

  /// Whether the ghost is shown (the "Ghosts" preference, on by default).
  static bool Shown();
  /// The HUD's answer to a split: the signed difference, green ahead, red behind.
  static std::string SplitText(double delta);

 private:
  void loadBest(int mode, int level);
  void bind();
  void sample(double t);
  void place(double t);

  bool shown() const { return racing_ || Shown(); }

  bool bound_ = false;
  bool racing_ = false;    // asked for by "Race ghost": shown whatever the preference
  bool imported_ = false;  // racing a file from outside, not the level's kept best
  Ref<GameObject> bikeRoot_;
  std::vector<Ref<GameObject>> live_;   // this run's parts, by Ghost::parts
  std::vector<Ref<GameObject>> shown_;  // the ghost's parts (null when the bike has none)
  Ref<GameObject> ghostRoot_;
  Ghost run_;
  double nextSample_ = 0;
  Ref<GameObject> lastPoint_;
};

}  // namespace tf
