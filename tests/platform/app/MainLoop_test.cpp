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

// The pacing sleep makes up for the timer waking late last time, so a timer-paced window
// averages its frame rate instead of running a little under it.
TEST(MainLoop, PacingSleepMakesUpForTheLastLateWake) {
  struct Case {
    std::int64_t elapsed, lastLateness, sleep;
  };
  const Case cases[] = {
      {5000, 0, 11667},                    // the rest of the frame
      {5000, 300, 11367},                  // less what the last sleep overran
      {5000, 9000, 9667},                  // an overrun counts 2 ms at most
      {5000, -400, 11667},                 // waking early asks nothing back
      {15667, 0, 0},                       // a millisecond left is not worth a sleep
      {15000, 1500, 167},                  // more than that is, even if lateness eats most of it
      {14000, 2000, 667},  {20000, 0, 0},  // a frame that ran long does not sleep
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainLoop::sleepMicros(16667, c.elapsed, c.lastLateness), c.sleep)
        << c.elapsed << " " << c.lastLateness;
  }
}

}  // namespace
}  // namespace tf
