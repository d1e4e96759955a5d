/*
 * Tests when coroutines started on a behaviour run, wait and stop. Each Host coroutine appends to
 * a log at its steps, and the tests compare that log, or count its entries, after stepping the
 * engine by frames given in microseconds. StartCoroutine runs a sequence up to its first wait;
 * after that it moves on only inside engine.frame. Stopping, deactivating or destroying the host
 * drops its sequences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

using namespace tf;

namespace {

class Host : public Behaviour {
 public:
  std::vector<std::string> log;

  Coroutine gameWait(float s) {
    co_await WaitSeconds(s);
    log.push_back("game");
  }
  Coroutine realWait(float s) {
    co_await WaitRealSeconds(s);
    log.push_back("real");
  }
  Coroutine frames() {
    log.push_back("f0");
    co_await NextFrame{};
    log.push_back("f1");
    co_await EndOfFrame{};
    log.push_back("eof1");
    co_await NextFrame{};
    log.push_back("f2");
  }
  Coroutine child() {
    log.push_back("child-start");
    co_await WaitSeconds(0.1f);
    log.push_back("child-end");
  }
  Coroutine parent() {
    // The parent resumes only when the child has run to its end, so its entry comes after
    // "child-end".
    co_await child();
    log.push_back("parent-after-child");
  }
  Coroutine forever() {
    while (true) {
      co_await NextFrame{};
      log.push_back("tick");
    }
  }
  Coroutine stopsItself() {
    co_await NextFrame{};
    // The call returns normally and the body runs on to the next co_await, from which it is never
    // resumed.
    StopAllCoroutines();
    log.push_back("after-stop-call");
    co_await NextFrame{};
    log.push_back("never");
  }
  void Update() override { log.push_back("update"); }
};

class SequenceTest : public ::testing::Test {
 protected:
  Host& host() {
    // Created on first use and then reused, so all calls in a test see the same log.
    if (!h) h = &GameObject::Create("host").AddComponent<Host>();
    return *h;
  }
  int count(const std::string& what) const {
    int n = 0;
    // Reads h directly, so host() must have been called earlier in the test.
    for (auto& s : h->log) n += s == what;
    return n;
  }
  Engine engine;
  Host* h = nullptr;
};

TEST_F(SequenceTest, GameTimeWaitsFreezeAtTimeScaleZeroRealTimeWaitsRun) {
  host().StartCoroutine(host().gameWait(0.5f));
  host().StartCoroutine(host().realWait(0.5f));
  Time::setTimeScale(0.0f);
  for (int i = 0; i < 120; ++i) engine.frame(8333);  // ~1 s of real time
  EXPECT_EQ(count("real"), 1);
  EXPECT_EQ(count("game"), 0);
  Time::setTimeScale(1.0f);
  // Game time starts from zero here, since the frames at scale 0 added none: 49 * 10 ms = 0.49 s,
  // just short of the wait.
  for (int i = 0; i < 49; ++i) engine.frame(10000);
  EXPECT_EQ(count("game"), 0) << "0.49 s of game time so far";
  engine.frame(10000);
  EXPECT_EQ(count("game"), 1) << "wakes in the frame game time reaches 0.5 s";
}

TEST_F(SequenceTest, HeldGameTimeStandsStillWhateverTheScaleSetMeanwhile) {
  host().StartCoroutine(host().gameWait(0.5f));
  Time::holdGameTime(true);
  Time::setTimeScale(1.0f);  // a scene loaded under the hold sets its scale
  // A full second of real time, twice the wait, yet the hold wins over the scale of 1.
  for (int i = 0; i < 100; ++i) engine.frame(10000);
  EXPECT_EQ(count("game"), 0);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
  Time::holdGameTime(false);
  for (int i = 0; i < 49; ++i) engine.frame(10000);
  EXPECT_EQ(count("game"), 0) << "game time counts from the release";
  engine.frame(10000);
  EXPECT_EQ(count("game"), 1);
}

TEST_F(SequenceTest, FrameAndEndOfFrameWaitsResumeAtTheirPoints) {
  host().StartCoroutine(host().frames());
  EXPECT_EQ(host().log, (std::vector<std::string>{"f0"})) << "runs at once to its first wait";
  engine.frame(8333);
  // Within a frame, Update comes before the NextFrame resume, and EndOfFrame comes last. The
  // NextFrame awaited at the end of this frame therefore waits for the following one.
  EXPECT_EQ(host().log, (std::vector<std::string>{"f0", "update", "f1", "eof1"}));
  engine.frame(8333);
  EXPECT_EQ(host().log, (std::vector<std::string>{"f0", "update", "f1", "eof1", "update", "f2"}));
}

TEST_F(SequenceTest, AwaitingAnotherSequenceRunsItFirst) {
  host().StartCoroutine(host().parent());
  // The child waits 0.1 s: 12 frames give 99,996 microseconds, just too little, and the 13th
  // reaches 108,329.
  for (int i = 0; i < 13; ++i) engine.frame(8333);
  EXPECT_EQ(count("child-end"), 1);
  EXPECT_EQ(count("parent-after-child"), 1);
  EXPECT_EQ(engine.sequenceCount(), 0u);
}

TEST_F(SequenceTest, BeginAndStopByName) {
  host().StartCoroutine("tick", host().forever());
  EXPECT_TRUE(host().IsCoroutineRunning("tick"));
  engine.frame(8333);
  engine.frame(8333);
  host().StopCoroutine("tick");
  host().StopCoroutine("tick");     // not running any more: nothing happens
  host().StopCoroutine("missing");  // never ran: nothing happens
  engine.frame(8333);
  // One tick for each of the two frames before the stop, none for the frame after it.
  EXPECT_EQ(count("tick"), 2);
  EXPECT_FALSE(host().IsCoroutineRunning("tick"));
}

TEST_F(SequenceTest, StoppingItselfFinishesTheCurrentStepOnly) {
  host().StartCoroutine(host().stopsItself());
  engine.frame(8333);
  // A second frame gives the stopped sequence a chance to resume, which it must not take.
  engine.frame(8333);
  EXPECT_EQ(count("after-stop-call"), 1);
  EXPECT_EQ(count("never"), 0);
}

TEST_F(SequenceTest, DeactivationAndDestructionStopSequences) {
  host().StartCoroutine(host().forever());
  host().StartCoroutine(host().parent());
  engine.frame(8333);
  host().gameObject().SetActive(false);
  // Both are gone at once, with no frame in between, including the parent that was waiting on its
  // child.
  EXPECT_EQ(engine.sequenceCount(), 0u);
  host().gameObject().SetActive(true);
  host().StartCoroutine(host().forever());
  engine.frame(8333);
  Ref<Host> ref(host());
  // h is not cleared by this, so from here on the test goes through ref and the engine instead of
  // host().
  Destroy(&host().gameObject());
  engine.frame(8333);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.sequenceCount(), 0u);
  engine.frame(8333);
}

TEST_F(SequenceTest, InactiveObjectCannotBeginASequence) {
  host().gameObject().SetActive(false);
  EXPECT_FALSE(host().StartCoroutine(host().forever()));
  EXPECT_EQ(engine.sequenceCount(), 0u);
}

}  // namespace
