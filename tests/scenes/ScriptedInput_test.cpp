#include <gtest/gtest.h>

#include "scenes/ScriptedInput.h"

using namespace tf;

namespace {

TEST(ScriptedInput, ReadsEventsInTimeOrder) {
  std::string err;
  auto in = ScriptedInput::Parse(
      R"({"events":[{"t":5.5,"release":["Accelerate"]},{"t":2.0,"hold":["Accelerate","Left"]},
                    {"t":6.0,"call":"BikeBunnyHop"},{"t":9.0,"key":"C"}]})",
      "run.json", err);
  ASSERT_TRUE(in) << err;
  ASSERT_EQ(in->events.size(), 4u);
  EXPECT_DOUBLE_EQ(in->events[0].t, 2.0);
  EXPECT_EQ(in->events[0].hold, (std::vector<std::string>{"Accelerate", "Left"}));
  EXPECT_EQ(in->events[1].release, (std::vector<std::string>{"Accelerate"}));
  EXPECT_EQ(in->events[2].call, "BikeBunnyHop");
  EXPECT_EQ(in->events[3].key, "C");
}

TEST(ScriptedInput, ErrorsNameTheFileEventAndField) {
  struct Case {
    const char* text;
    const char* expect;
  };
  const Case cases[] = {
      {"not json", "run.json: not valid JSON"},
      {R"({"evts":[]})", "run.json: field \"events\" must be a list"},
      {R"({"events":[{"hold":["Brake"]}]})", "run.json: events[0]: field \"t\""},
      {R"({"events":[{"t":1},{"t":-2}]})", "run.json: events[1]: field \"t\""},
      {R"({"events":[{"t":1,"hold":["Jump"]}]})", "run.json: events[0]: field \"hold\""},
      {R"({"events":[{"t":1,"call":"Explode"}]})", "run.json: events[0]: field \"call\""},
      {R"({"events":[{"t":1,"press":["Brake"]}]})", "run.json: events[0]: unknown field \"press\""},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(ScriptedInput::Parse(c.text, "run.json", err)) << c.text;
    EXPECT_EQ(err.rfind(c.expect, 0), 0u) << err;
  }
  std::string err;
  EXPECT_FALSE(ScriptedInput::Load("/nonexistent/run.json", err));
  EXPECT_NE(err.find("/nonexistent/run.json"), std::string::npos);
}

}  // namespace
