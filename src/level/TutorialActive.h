#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace tf {

/// A lesson trigger of a tutorial level: the bike entering it starts that lesson once.
class TutorialActive : public Behaviour {
 public:
  enum class TutorialType { race = 0, reverse = 1, brake = 2, leftTilt = 3, rigtTile = 4, hop = 5 };

  TutorialType GetTutorialType = TutorialType::race;

  void OnTriggerEnter(Collider& other) override;
  /// The contact itself, given the entering object's tag. Returns whether a lesson started.
  bool Enter(const std::string& enteringTag);

  /// The lesson name the interface knows ("RightTilt" for the right lean).
  static const char* LessonName(TutorialType type);
};

}  // namespace tf
