#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"

namespace tf {

/// Keeps one daily reminder scheduled: whenever the app goes to the background, comes back or
/// closes, every notification of the game is cancelled and a new one is set for a day later,
/// repeating daily. While the game runs in the background, a due reminder is shown through the
/// desktop's notification service.
class LOcalNotification : public Behaviour {
 public:
  static inline LOcalNotification* instanceNotification = nullptr;
  /// Seconds since 1970 in UTC; tests replace it.
  static inline std::int64_t (*utcNow)() = nullptr;
  static void ResetClassState() {
    instanceNotification = nullptr;
    utcNow = nullptr;
  }

  std::string title = "notification title";
  std::string content = "notification content";
  /// Seconds of real time between looks at the schedule while the game runs.
  float checkPeriod = 30.0f;
  /// Headless runs never reach the desktop (tests turn it on with their own deliverer).
  bool deliverWhenHeadless = false;

  static constexpr const char* kChannelId = "channel_id";
  static constexpr std::int64_t kDay = 86400;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  /// Cancels everything and schedules the reminder a day from now.
  void Reschedule();
  bool inBackground() const { return inBackground_; }

 private:
  static std::int64_t now();

  bool inBackground_ = false;
  float sinceCheck_ = 0.0f;
};

}  // namespace tf
