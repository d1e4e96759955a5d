#include "track/props/DisableMe.h"

#include "platform/core/GameObject.h"
#include "platform/core/Template.h"

namespace tf {

// Unnamed, so a second activation during the wait adds a second timer.
void DisableMe::OnEnable() { StartCoroutine(later()); }

Coroutine DisableMe::later() {
  co_await WaitSeconds(time);
  if (destroy) {
    Destroy(&gameObject());
  } else {
    gameObject().SetActive(false);
  }
}

}  // namespace tf
