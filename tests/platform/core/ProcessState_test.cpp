/*
 * Checks that reset callbacks registered with ProcessState run by rank and then by name, and that
 * building an Engine runs the Engine-rank ones but leaves the Device-rank ones alone. The
 * callbacks write to the globals declared here, which is how the tests see what ran and in which
 * order.
 */
#include "platform/core/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace tf {
namespace {

std::vector<std::string> gRan;
int gField = 0;

TEST(ProcessState, ResetsRunByRankThenNameWhateverTheRegistrationOrder) {
  ProcessState::Register(ProcessState::Rank::Scenes, "zz-late", [] { gRan.push_back("zz-late"); });
  ProcessState::Register(ProcessState::Rank::Data, "b-data", [] { gRan.push_back("b-data"); });
  ProcessState::Register(ProcessState::Rank::Data, "a-data", [] { gRan.push_back("a-data"); });
  // A name can be taken only once, even under another rank; the refused callback must not show up
  // in gRan below.
  EXPECT_FALSE(ProcessState::Register(ProcessState::Rank::Engine, "a-data",
                                      [] { gRan.push_back("again"); }));
  gRan.clear();
  ProcessState::ResetAll();
  EXPECT_EQ(gRan, (std::vector<std::string>{"a-data", "b-data", "zz-late"}));

  const std::vector<std::string> names = ProcessState::Names();
  auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(at("a-data"), at("b-data"));
  EXPECT_LT(at("b-data"), at("zz-late"));
}

int gDeviceField = 0;

TEST(ProcessState, EveryEngineStartsFromTheFirstValuesButKeepsTheDevicesSettings) {
  ProcessState::Register(ProcessState::Rank::Engine, "test-field", [] { gField = 0; });
  ProcessState::Register(ProcessState::Rank::Device, "test-device", [] { gDeviceField = 0; });
  gField = 5;
  gDeviceField = 3;
  { Engine first; }
  EXPECT_EQ(gField, 0);
  EXPECT_EQ(gDeviceField, 3);
  // Dirtied again with the first engine gone, so the zero below must come from constructing the
  // second one.
  gField = 7;
  Engine second;
  EXPECT_EQ(gField, 0);
  ProcessState::ResetAll();
  EXPECT_EQ(gDeviceField, 0);
}

}  // namespace
}  // namespace tf
