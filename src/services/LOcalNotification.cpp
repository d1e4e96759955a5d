#include "services/LOcalNotification.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "platform/services/LocalNotifications.h"
#include "platform/storage/DateTime.h"

namespace tf {

void LOcalNotification::Awake() {
  if (instanceNotification && instanceNotification != this) {
    Destroy(this);
    return;
  }
  instanceNotification = this;
  DontDestroyOnLoad(gameObject());
}

void LOcalNotification::OnDestroy() {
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
  n.fireUtc = DateTime::utcNowSeconds() + kDay;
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
    service.deliverDue(DateTime::utcNowSeconds());
  else
    service.skipDue(DateTime::utcNowSeconds());
}

}  // namespace tf
