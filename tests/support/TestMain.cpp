#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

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
  // Tests that name fixed files under the temporary folder get a folder of their own, so
  // suites running side by side (CTest -j, other checkouts) never share them.
  std::string tmpl = (std::filesystem::temp_directory_path() / "tftest-XXXXXX").string();
  const bool own = mkdtemp(tmpl.data()) != nullptr;
  if (own) setenv("TMPDIR", tmpl.c_str(), 1);
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
  const int rc = RUN_ALL_TESTS();
  if (own) {
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
  }
  return rc;
}
