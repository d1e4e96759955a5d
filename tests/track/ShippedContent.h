#pragma once
// The track content the game ships, loaded once; a load error fails the calling test.

#include <gtest/gtest.h>

#include "track/TrackContent.h"

namespace tf::track {

inline const TrackContent& Content() {
  const TrackContentResult& r = TrackContentAsset();
  EXPECT_TRUE(r.content) << r.error;
  static TrackContent empty;
  return r.content ? *r.content : empty;
}

}  // namespace tf::track
