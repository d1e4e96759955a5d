#include "scenes/ShellServices.h"

#include "platform/core/GameObject.h"
#include "services/LOcalNotification.h"
#include "services/ShellConfig.h"

namespace tf {

void EnsureShellServices() {
  if (!LOcalNotification::instanceNotification) {
    LOcalNotification& n =
        GameObject::Create("LOcalNotification").AddComponent<LOcalNotification>();
    n.title = ShellConfig::Get().notificationTitle;
    n.content = ShellConfig::Get().notificationText;
  }
}

}  // namespace tf
