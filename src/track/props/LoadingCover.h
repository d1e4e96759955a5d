#pragma once

#include <string>

namespace tf {

class GameObject;

namespace props {

/// Adds the loading cover's small effects under `cover` (a UI element): a spinner that keeps
/// turning, a row of progress dots and a hint typed out in real time that hides itself after
/// `hintSeconds`. Returns the hint's object.
GameObject& DressLoadingCover(GameObject& cover, const std::string& hint, float hintSeconds = 6.0f);

}  // namespace props
}  // namespace tf
