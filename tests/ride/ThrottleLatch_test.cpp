/*
 * Each case feeds a fresh latch one frame per character and collects its answers as a string to
 * compare with the expected one.
 */
#include "ride/ThrottleLatch.h"

#include <gtest/gtest.h>

#include <string>

using namespace tf::ride;

// Frames of held throttle (T) and brake (B) against the throttle the ride gets (1 on).
TEST(ThrottleLatch, PressesToggleAndTheBrakeEndsIt) {
  struct Case {
    const char* name;
    std::string throttle, brake, on;
  };
  for (const Case& c : {
           Case{"a press turns it on until the next", "TT..T..", ".......", "1111..."},
           Case{"held down it stays as the press left it", "TTTTT..", ".......", "1111111"},
           Case{"the brake turns it off", "T......", "...B...", "111...."},
           Case{"a press under the brake does not start it", "..T....", "..B....", "......."},
           Case{"after the brake a press starts it again", "T...T..", ".B.....", "1...111"},
       }) {
    SCOPED_TRACE(c.name);
    ThrottleLatch latch;
    std::string got;
    // The loop counts the throttle string and reads the brake string at the same index, so a
    // case's three strings need equal lengths.
    for (std::size_t i = 0; i < c.throttle.size(); ++i)
      got += latch.update(c.throttle[i] == 'T', c.brake[i] == 'B') ? '1' : '.';
    EXPECT_EQ(got, c.on);
  }
}
