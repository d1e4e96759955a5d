#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "scenes/RunReport.h"
#include "scenes/ScriptedInput.h"

namespace tf {

class MainLoop;
class ReferenceRider;

/// What one headless level run does (from the command line).
struct HeadlessRunConfig {
  int mode = 0;
  int level = 1;
  std::optional<ScriptedInput> input;
  bool bot = false;
  double maxSeconds = 600.0;
  double linger = 0.0;
  std::string reportFile;  // empty: standard output
  std::string screenshotFile;
  double screenshotAt = -1.0;
  AdFill ads = AdFill::Fill;
};

/// Lives across the level's scene loads: feeds scripted input, watches for the end of the
/// level, and writes the report.
class HeadlessRunner : public Behaviour {
 public:
  static inline HeadlessRunner* instance = nullptr;

  HeadlessRunConfig config;
  MainLoop* loop = nullptr;
  RunReport report;
  bool finished = false;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  /// Starts the level as the menu does: stores the level, sets the set, loads its scene.
  void StartLevel();

 private:
  double elapsed() const;
  void applyEvents();
  void pressCall(const std::string& operation);
  void observe();
  void collect();
  void finish();

  std::int64_t startMicros_ = 0;
  std::size_t nextEvent_ = 0;
  std::string keyToRelease_;
  bool keyPressedThisFrame_ = false;
  double endedAt_ = -1.0;
  bool screenshotTaken_ = false;
  bool wasCrashed_ = false;
  Ref<GameObject> lastPoint_;
};

/// Checks the command line's level request and content, then runs the level headless.
/// Returns the exit code: 0 once the report is written, 2 for a bad request or content.
int RunHeadlessLevel(MainLoop& loop, HeadlessRunConfig config);

}  // namespace tf
