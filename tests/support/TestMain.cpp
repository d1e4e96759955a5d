#include <gtest/gtest.h>

#include "platform/core/ProcessState.h"

namespace {

// Every test starts from the class-wide state a fresh process has, whichever ran before it.
class ProcessStateReset : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { tf::ProcessState::ResetAll(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
  return RUN_ALL_TESTS();
}
