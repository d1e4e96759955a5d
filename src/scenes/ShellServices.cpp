#include "scenes/ShellServices.h"

#include "platform/core/GameObject.h"
#include "services/LOcalNotification.h"

namespace tf {

void EnsureShellServices() {
  if (!LOcalNotification::instanceNotification) {
    LOcalNotification& n =
        GameObject::Create("LOcalNotification").AddComponent<LOcalNotification>();
    n.title = "trailflip";
    n.content = "Your bike is waiting: ride today's tracks and claim your daily reward.";
  }
}

}  // namespace tf
