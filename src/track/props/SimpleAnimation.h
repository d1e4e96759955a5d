#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace tf {

class Tween;

/// A clip player for objects without an animator: named clips are tweens, played from the start.
class SimpleAnimation : public Component {
 public:
  std::vector<std::pair<std::string, Ref<Tween>>> clips;

  void AddClip(std::string name, Tween& clip);
  /// Plays the named clip from its start; false when there is none.
  bool Play(std::string_view name);
  const std::string& lastPlayed() const { return last_; }

 private:
  std::string last_;
};

}  // namespace tf
