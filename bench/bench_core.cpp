/*
 * Measures the engine's own cost per frame by giving it almost no game code to run: many
 * components with tiny update methods, or many coroutines on one component. Both benchmarks run
 * one untimed frame first, then report items per second.
 */
#include <benchmark/benchmark.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

using namespace tf;

namespace {

class Spinner : public Behaviour {
 public:
  void Update() override { angle += 1.0f; }
  // With the added 1 the angle levels off near 999, so it stays bounded however long the run.
  void LateUpdate() override { angle *= 0.999f; }
  float angle = 0.0f;
};

class Waiter : public Behaviour {
 public:
  Coroutine loop() {
    while (true) {
      co_await NextFrame{};
      ++ticks;
    }
  }
  int ticks = 0;
};

// One frame (update and late update) of many active behaviours; no physics step.
void BM_ObjectModelFrame(benchmark::State& state) {
  Engine engine;
  engine.clock().fixedStepMicros = 0;
  for (int i = 0; i < state.range(0); ++i) GameObject::Create("s").AddComponent<Spinner>();
  engine.frame(8333);
  for (auto _ : state) engine.frame(8333);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ObjectModelFrame)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Resuming many sequences that each wait one frame.
void BM_SequencesResume(benchmark::State& state) {
  Engine engine;
  engine.clock().fixedStepMicros = 0;
  GameObject& go = GameObject::Create("w");
  Waiter& w = go.AddComponent<Waiter>();
  // The coroutines share one counter and never finish, so every frame resumes the same number.
  for (int i = 0; i < state.range(0); ++i) w.StartCoroutine(w.loop());
  engine.frame(8333);
  for (auto _ : state) engine.frame(8333);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SequencesResume)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
