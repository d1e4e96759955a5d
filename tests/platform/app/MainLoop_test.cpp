#include "platform/app/MainLoop.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "support/TestEngine.h"

namespace tf {
namespace {

// Without a window the display counts as 60 Hz; a target frame rate only ever lowers that.
TEST(MainLoop, PacesToTheDisplayOrTheLowerTargetFrameRate) {
  EngineWith<> engine;
  LoopConfig cfg;
  MainLoop loop(engine, cfg);
  const struct { int target, paced; } cases[] = {{0, 60}, {120, 60}, {60, 60}, {30, 30}, {1, 1}};
  for (const auto& c : cases) {
    Application::setTargetFrameRate(c.target);
    EXPECT_EQ(loop.pacedFrameRate(), c.paced) << "target " << c.target;
  }
  EXPECT_FALSE(loop.windowHidden());  // no window: nothing to hide, so frames are drawn
}

}  // namespace
}  // namespace tf
