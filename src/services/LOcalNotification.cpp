/*
 * One instance outlives scene changes and drives the shared LocalNotifications service from two
 * sides. Pause and quit events rebuild the schedule, while Update polls it on a timer and delivers
 * or skips what is due, depending on the flag left by the last pause event. Both sides read the
 * same clock, so replacing utcNow shifts scheduling and delivery together.
 */
#include "services/LOcalNotification.h"

#include <chrono>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/services/LocalNotifications.h"

namespace tf {

std::int64_t LOcalNotification::now() {
  if (utcNow) return utcNow();
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void LOcalNotification::Awake() {
  // The first instance keeps the role; a later copy removes itself before it can claim the
  // pointer.
  if (instanceNotification && instanceNotification != this) {
    Destroy(this);
    return;
  }
  instanceNotification = this;
  DontDestroyOnLoad(gameObject());
}

void LOcalNotification::OnDestroy() {
  // A duplicate destroyed by Awake also ends here and must not clear the survivor's pointer.
  if (instanceNotification == this) instanceNotification = nullptr;
}

void LOcalNotification::Reschedule() {
  LocalNotifications& service = LocalNotifications::shared();
  service.cancelAll();
  service.registerChannel({kChannelId, "Default Channel", "Generic notifications", 4});
  ScheduledNotification n;
  n.channel = kChannelId;
  n.title = title;
  n.text = content;
  n.smallIcon = "icon_0";
  n.largeIcon = "icon_1";
  // Counted from this call, so each pause or resume pushes the reminder a full 86400 seconds
  // ahead.
  n.fireUtc = now() + kDay;
  n.repeatSeconds = kDay;
  service.schedule(std::move(n));
}

void LOcalNotification::OnApplicationPause(bool paused) {
  inBackground_ = paused;
  Reschedule();
}

// A player who closes the window without first leaving it still gets the reminder.
void LOcalNotification::OnApplicationQuit() { Reschedule(); }

void LOcalNotification::Update() {
  sinceCheck_ += Time::unscaledDeltaTime();
  if (sinceCheck_ < checkPeriod) return;
  sinceCheck_ = 0.0f;
  LocalNotifications& service = LocalNotifications::shared();
  // A reminder is for a player who is away; one who is playing only moves it on.
  if (inBackground_ && (deliverWhenHeadless || !Engine::current().headless))
    service.deliverDue(now());
  else
    service.skipDue(now());
}

}  // namespace tf
