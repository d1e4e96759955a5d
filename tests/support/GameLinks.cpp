#include "scenes/GameLinks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/ClipLibrary.h"
#include "data/MusicLibrary.h"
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
#ifdef TRAILFLIP_TEST_SOUND_CACHE
    // Every suite's sounds and music are the same: synthesised by the first test that needs
    // them, read back by the rest.
    std::error_code ec;
    std::filesystem::create_directories(TRAILFLIP_TEST_SOUND_CACHE, ec);
    tf::ClipLibrary::setCacheFolder(TRAILFLIP_TEST_SOUND_CACHE);
    tf::MusicLibrary::setCacheFolder(TRAILFLIP_TEST_SOUND_CACHE);
#endif
  }
};

const auto* const kGameLinks = ::testing::AddGlobalTestEnvironment(new GameLinksEnvironment);

}  // namespace
