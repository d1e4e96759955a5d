#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tf {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // 0 none .. 4 high
};

struct ScheduledNotification {
  int id = 0;
  std::string channel;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::int64_t fireUtc = 0;        // seconds since 1970, UTC
  std::int64_t repeatSeconds = 0;  // 0: once
};

/// The device's local notifications. The schedule is kept in notifications.json in the data
/// folder (so a later run, or a tool, sees what is pending); due notifications are handed to
/// the desktop's notification service while the game runs.
class LocalNotifications {
 public:
  /// Shows one notification; false when nothing could show it.
  using Deliverer = std::function<bool(const ScheduledNotification&, const NotificationChannel*)>;

  static LocalNotifications& shared();

  void registerChannel(const NotificationChannel& channel);
  const NotificationChannel* channel(const std::string& id) const;
  /// Returns the notification's id (given one when 0).
  int schedule(ScheduledNotification n);
  void cancelAll();
  const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }

  /// Shows every notification due at `nowUtc`; a repeating one moves to its next time after
  /// now, a one-off is dropped. Returns how many were shown.
  int deliverDue(std::int64_t nowUtc);
  /// Moves due notifications past now without showing them (the player is in the game).
  void skipDue(std::int64_t nowUtc);

  /// The desktop service (org.freedesktop.Notifications) unless a test sets its own.
  void setDeliverer(Deliverer d) { deliverer_ = std::move(d); }
  /// Reads the schedule from the data folder (missing or unreadable: nothing pending).
  void load();
  const std::string& lastError() const { return lastError_; }

  static std::string schedulePath();
  /// Sends one notification on the session bus; false when no service answers.
  static bool deliverToDesktop(const ScheduledNotification& n, const NotificationChannel* c);
  /// Back to an empty schedule with the desktop deliverer (tests, a new home).
  static void resetShared();

 private:
  void save();

  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  int nextId_ = 1;
  Deliverer deliverer_;
  std::string lastError_;
};

}  // namespace tf
