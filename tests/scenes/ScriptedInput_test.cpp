/*
 * Gives the script parser short JSON texts and checks the events it returns or the error it sets.
 * Parse takes the text, the file name that errors begin with, the string for the error and, for a
 * menu run, the level start of events that name none. A good script comes back sorted by level
 * start and then by time. A bad one comes back false with the error filled in.
 */
#include "scenes/ScriptedInput.h"

#include <gtest/gtest.h>

#include "platform/input/Bindings.h"
#include "platform/input/SdlInput.h"

using namespace tf;

namespace {

// The release at 5.5 stands before the hold at 2.0 in the text and must come out after it.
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

// A click or tap takes either a control's name or a point. "hold" as a number beside a press or
// tap is how long it lasts and lands in holdSeconds, while a list names actions to hold.
TEST(ScriptedInput, ReadsClicksTapsAndPressesByLevelStart) {
  std::string err;
  auto in = ScriptedInput::Parse(
      R"({"events":[{"t":1,"start":2,"click":"Next"},{"t":3,"tap":[640.5,600],"hold":1.5},
                    {"t":2,"press":"Space","hold":0.25},{"t":4,"click":[10,20]},{"t":0.5,"start":2,"press":"UpArrow"}]})",
      "run.json", err);
  ASSERT_TRUE(in) << err;
  ASSERT_EQ(in->events.size(), 5u);
  // Ordered by level start first, then by time within it.
  EXPECT_EQ(in->events[0].press, "Space");
  // The three events without a start come first, at 2, 3 and 4, and then those of start 2, at 0.5
  // and 1.
  EXPECT_DOUBLE_EQ(in->events[0].holdSeconds, 0.25);
  EXPECT_EQ(in->events[1].pointer, ScriptedEvent::Pointer::Tap);
  EXPECT_TRUE(in->events[1].atPoint);
  EXPECT_FLOAT_EQ(in->events[1].x, 640.5f);
  EXPECT_DOUBLE_EQ(in->events[1].holdSeconds, 1.5);
  EXPECT_EQ(in->events[2].pointer, ScriptedEvent::Pointer::Click);
  EXPECT_FLOAT_EQ(in->events[2].y, 20.0f);
  EXPECT_EQ(in->events[3].start, 2);
  EXPECT_EQ(in->events[3].press, "UpArrow");
  EXPECT_EQ(in->events[4].control, "Next");
  EXPECT_FALSE(in->events[4].atPoint);
  EXPECT_EQ(in->events[4].index, 0);
}

// A press may name an action of the bindings or a pad button; no action's name is also a key's,
// so an old script's key names keep their meaning.
TEST(ScriptedInput, PressesNameActionsAndPadButtonsApartFromKeys) {
  std::string err;
  auto in = ScriptedInput::Parse(
      R"({"events":[{"t":1,"press":"Accelerate","hold":1},{"t":2,"key":"PadA"},{"t":3,"press":"LeanBack"}]})",
      "run.json", err);
  ASSERT_TRUE(in) << err;
  EXPECT_EQ(in->events[0].press, "Accelerate");
  EXPECT_EQ(in->events[1].key, "PadA");
  // 0 means that no key has this name.
  for (const BindingAction& a : Bindings::actions())
    EXPECT_EQ(SdlInput::keyFromName(a.id), 0) << a.id;
}

// The last argument, 0, is the start given to events that name none. The click at 3 therefore
// follows the one at 1, and the hold at 0.5 comes last because it names start 1.
TEST(ScriptedInput, AMenuRunsEventsBelongToTheMenuUnlessTheyNameAStart) {
  std::string err;
  auto in = ScriptedInput::Parse(
      R"({"events":[{"t":0.5,"start":1,"hold":["Accelerate"]},{"t":3,"click":"Level 1"},
                    {"t":1,"start":0,"click":"Set CAREER"}]})",
      "menu.json", err, 0);
  ASSERT_TRUE(in) << err;
  ASSERT_EQ(in->events.size(), 3u);
  EXPECT_EQ(in->events[0].start, 0);
  EXPECT_EQ(in->events[0].control, "Set CAREER");
  EXPECT_EQ(in->events[1].start, 0);
  EXPECT_EQ(in->events[1].control, "Level 1");
  EXPECT_EQ(in->events[2].start, 1);
  // 0 is a valid start in a menu run, while the error cases below show it refused without that
  // last argument. -1 is refused even here.
  EXPECT_FALSE(
      ScriptedInput::Parse(R"({"events":[{"t":1,"start":-1,"key":"C"}]})", "menu.json", err, 0));
  EXPECT_EQ(err,
            "menu.json: events[0]: field \"start\" must be 0 (the menu) or a level start "
            "number from 1");
}

// Each case pairs a faulty script with the beginning its error must have, so the rest of the
// wording is free to change. Events count from 0: a t of -2 in the second event is reported as
// events[1].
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
      {R"({"events":[{"t":1,"push":"Space"}]})", "run.json: events[0]: unknown field \"push\""},
      {R"({"events":[{"t":1,"press":["Brake"]}]})",
       "run.json: events[0]: field \"press\" must be a key name"},
      {R"({"events":[{"t":1,"press":"Hyper"}]})",
       "run.json: events[0]: field \"press\" names no key"},
      {R"({"events":[{"t":1,"key":"Jump"}]})", "run.json: events[0]: field \"key\" names no key"},
      {R"({"events":[{"t":1,"click":[10]}]})",
       "run.json: events[0]: field \"click\" must be [x, y]"},
      {R"({"events":[{"t":1,"tap":[-1,5]}]})", "run.json: events[0]: field \"tap\" must be [x, y]"},
      {R"({"events":[{"t":1,"click":""}]})", "run.json: events[0]: field \"click\" must be [x, y]"},
      {R"({"events":[{"t":1,"click":"Next","tap":"Next"}]})",
       "run.json: events[0]: one event clicks"},
      {R"({"events":[{"t":1,"hold":2}]})", "run.json: events[0]: field \"hold\" as seconds needs"},
      {R"({"events":[{"t":1,"tap":"Next","hold":-1}]})",
       "run.json: events[0]: field \"hold\" must be seconds"},
      {R"({"events":[{"t":1,"start":0,"click":"Next"}]})", "run.json: events[0]: field \"start\""},
      {R"({"events":[{"t":1,"start":1.5,"click":"Next"}]})",
       "run.json: events[0]: field \"start\""},
  };
  // The brackets are balanced, so the text is valid JSON and only its depth is refused. A parser
  // that recursed without a limit could run out of stack on it.
  std::string deep =
      R"({"events":[{"t":1,"hold":)" + std::string(100000, '[') + std::string(100000, ']') + "}]}";
  // Spaces alone are not JSON either, so the size has to be checked before parsing for this
  // message to come out.
  std::string big(9u * 1024u * 1024u, ' ');
  const Case bounded[] = {{deep.c_str(), "run.json: lists and objects nest deeper than 16"},
                          {big.c_str(), "run.json: larger than 8 MB"}};
  for (const auto& c : bounded) {
    std::string err;
    EXPECT_FALSE(ScriptedInput::Parse(c.text, "run.json", err));
    // A search backwards from position 0 can match only at the start, so 0 means that the error
    // begins with the expected text.
    EXPECT_EQ(err.rfind(c.expect, 0), 0u) << err;
  }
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
