/*
 * Checks that an Engine calls its systems' beginFrame in the order they were added, and how it
 * answers when asked for a system it lacks. Each system logs its own word to gSteps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace tf {
namespace {

std::vector<std::string> gSteps;

struct First : EngineSystem {
  void beginFrame() override { gSteps.push_back("first"); }
};
struct Second : EngineSystem {
  void beginFrame() override { gSteps.push_back("second"); }
};
struct NeverAdded : EngineSystem {
  void beginFrame() override { gSteps.push_back("late"); }
};

TEST(EngineSystems, StepInTheDeclaredOrderAndAskingForOneNeverAddedIsASetUpFault) {
  Engine engine;
  engine.addSystem<Second>();
  engine.addSystem<First>();
  EXPECT_EQ(&engine.system<First>(), engine.findSystem<First>());
  // findSystem only looks: a missing system gives null and is not added.
  EXPECT_EQ(engine.findSystem<NeverAdded>(), nullptr);
  gSteps.clear();
  engine.frame(20000);
  EXPECT_EQ(gSteps, (std::vector<std::string>{"second", "first"}));

  // Debug builds stop; release builds log it and carry on with the system added last.
  EXPECT_DEBUG_DEATH(engine.system<NeverAdded>(), "never added");
#ifdef NDEBUG
  // Without debug checks the macro above runs its statement in this process, so the added system
  // is still there for the next frame.
  gSteps.clear();
  engine.frame(20000);
  EXPECT_EQ(gSteps, (std::vector<std::string>{"second", "first", "late"}));
#endif
}

}  // namespace
}  // namespace tf
