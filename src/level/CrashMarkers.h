#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace tf {

/// Where the player crashed in the last runs of a level (track x, y), newest last.
struct CrashPoints {
  static constexpr std::size_t kKept = 20;
  static constexpr std::size_t kMaxBytes = 64u << 10;
  /// Points past this are not of any track: a file holding one is not trusted.
  static constexpr float kMaxCoordinate = 1e6f;

  std::vector<Vec2> points;

  /// Adds a crash, dropping the oldest past kKept.
  void add(Vec2 p);
  std::string encode() const;
  static std::optional<CrashPoints> decode(std::string_view bytes, std::string& why);
  /// crashes/ in the data folder, one file per set and level.
  static std::string keptPath(int mode, int level);
  /// The kept points of a level: none when there is no file; a damaged file is set aside
  /// (kept for a look, the player told) and the level starts with none.
  static CrashPoints loadKept(int mode, int level);
  bool saveKept(int mode, int level) const;
};

/// Lives in a level: shows a small flag where each of the level's last crashes happened (the
/// "CrashMarkers" preference hides them) and adds this run's crash to them.
class CrashMarkers : public Behaviour {
 public:
  static inline CrashMarkers* instance = nullptr;
  static void ResetClassState();

  CrashPoints kept;
  int shownAtStart = 0;  // crash points the level began with
  int recorded = 0;      // crashes of this run added

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override;

  static bool Shown();
  /// Markers on screen now.
  int drawn() const;
  /// The ground height under x near y (the point itself when no ground is found there).
  static float groundBelow(Vec2 p);

 private:
  void bind();
  void record();

  bool bound_ = false, wasCrash_ = false;
  int mode_ = 0, level_ = 1;
  Ref<GameObject> root_;
};

}  // namespace tf
