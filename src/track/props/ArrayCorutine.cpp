/*
 * Steps currentnum through the list in one endless coroutine, one object per wait.
 */
#include "track/props/ArrayCorutine.h"

namespace tf {

void ArrayCorutine::Start() { StartCoroutine("dots", dots()); }

Coroutine ArrayCorutine::dots() {
  if (DotsArray.empty()) co_return;
  while (true) {
    // currentnum is public, so it is brought back into range before it is used as an index.
    if (currentnum < 0 || currentnum >= static_cast<std::int32_t>(DotsArray.size())) currentnum = 0;
    if (GameObject* g = DotsArray[static_cast<std::size_t>(currentnum)].get()) g->SetActive(true);
    co_await WaitSeconds(timedealy);
    ++currentnum;
    if (currentnum >= static_cast<std::int32_t>(DotsArray.size())) {
      currentnum = 0;
      // Runs after the last object's full wait.
      for (const Ref<GameObject>& d : DotsArray) {
        if (GameObject* g = d.get()) g->SetActive(false);
      }
    }
  }
}

}  // namespace tf
