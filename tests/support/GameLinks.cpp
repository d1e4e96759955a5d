#include "scenes/GameLinks.h"

#include <gtest/gtest.h>

#include "scenes/GameState.h"

namespace {

// Game suites build level, interface and ride pieces by hand, without a scene builder: give
// the lower folders the level's side of their interfaces as the game does, and register the
// game's class-wide resets that run before every test.
class GameLinksEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    tf::RegisterGameResets();
    tf::InstallGameLinks();
  }
};

const auto* const kGameLinks = ::testing::AddGlobalTestEnvironment(new GameLinksEnvironment);

}  // namespace
