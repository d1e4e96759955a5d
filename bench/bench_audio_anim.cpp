/*
 * Times audio synthesis, reading sounds back from disk, rider animation and touch input, each in
 * its own benchmark. The audio benchmarks call the game's own sound makers, while the animation
 * and input ones build a small engine with one system and drive that system directly. Setup sits
 * before each timed loop, so only the loop body counts. Except for the cache files, which go to a
 * temporary folder deleted at the end of each call, nothing passes from one benchmark to another.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "data/GameMusic.h"
#include "data/GameSounds.h"
#include "data/SoundCache.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Synth.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

using namespace tf;

namespace {

// Start-up synthesis of every clip of the game (budget: 200 ms).
void BM_SynthesizeAllClips(benchmark::State& state) {
  double seconds = 0.0;
  for (auto _ : state) {
    auto sounds = sounds::MakeAll();
    // Reset on each pass, so the counter reports the length of one full set of clips and not the
    // sum over the five iterations.
    seconds = 0.0;
    for (const auto& s : sounds) seconds += synth::Measure(s.samples).seconds;
    benchmark::DoNotOptimize(sounds.data());
  }
  state.counters["audio_seconds"] = seconds;
}
// The iteration count is fixed because one pass is long; real time is used so that work on other
// threads would count too.
BENCHMARK(BM_SynthesizeAllClips)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The three music loops, made together as the worker thread makes them once per process (off
// the main thread: this is how long a scene plays before its music comes in).
void BM_SynthesizeMusic(benchmark::State& state) {
  double seconds = 0.0;
  for (auto _ : state) {
    auto tracks = sounds::MakeMusic();
    seconds = 0.0;
    for (const auto& s : tracks) seconds += synth::Measure(s.samples).seconds;
    benchmark::DoNotOptimize(tracks.data());
  }
  state.counters["audio_seconds"] = seconds;
}
BENCHMARK(BM_SynthesizeMusic)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A later start-up: the clips (argument 0) or the music loops (1, kept at 16 bits) read back
// from the cache.
void BM_ReadKeptSounds(benchmark::State& state) {
  // Without a fixed iteration count the library may call this function several times while it
  // looks for one, so each call writes its own file before the loop and deletes the folder after
  // it.
  const std::string dir =
      (std::filesystem::temp_directory_path() / "trailflip-bench-sounds").string();
  std::filesystem::create_directories(dir);
  const bool music = state.range(0) == 1;
  const std::string file = sounds::CacheFile(dir, music ? "music" : "clips");
  if (music) {
    std::vector<sounds::PcmSound> tracks;
    for (const synth::Sound& s : sounds::MakeMusic()) {
      sounds::PcmSound& t = tracks.emplace_back();
      t.name = s.name;
      t.loopable = s.loopable;
      for (float v : s.samples) t.samples.push_back(AudioClip::ToPcm(v));
    }
    sounds::SavePcm(file, tracks);
  } else {
    sounds::SaveSounds(file, sounds::MakeAll());
  }
  for (auto _ : state) {
    // The loaded sounds are a temporary that dies in this statement, so the time covers freeing
    // them as well as reading them.
    const bool read = music ? static_cast<bool>(sounds::LoadPcm(file))
                            : static_cast<bool>(sounds::LoadSounds(file));
    if (!read) {
      // Marking the run as skipped does not leave the loop, hence the break; the folder is still
      // removed below.
      state.SkipWithError("not read back");
      break;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ReadKeptSounds)
    ->ArgName("music")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// Puts both hands and both feet on fixed points and looks at one, as the rider does.
class Grips : public Behaviour {
 public:
  // Must be set before the first IK callback, which uses it without a null check; the benchmark
  // sets it as soon as the component is added.
  Animator* anim = nullptr;
  void OnAnimatorIK(int) override {
    const Vec3 goals[] = {
        {0.2f, 0.1f, 0.1f}, {0.2f, 0.1f, -0.1f}, {0.3f, 1.3f, 0.15f}, {0.3f, 1.3f, -0.15f}};
    // The index doubles as the enum value, so the order of the goals above must follow the order
    // of AvatarIKGoal: two low points first, then two high ones.
    for (int g = 0; g < 4; ++g) {
      anim->SetIKPosition(static_cast<AvatarIKGoal>(g), goals[g]);
      anim->SetIKPositionWeight(static_cast<AvatarIKGoal>(g), 1.0f);
    }
    anim->SetLookAtPosition({5, 1.5f, 0});
    anim->SetLookAtWeight(0.35f);
  }
};

std::shared_ptr<AnimationClip> pedalling() {
  auto c = std::make_shared<AnimationClip>();
  c->name = "pedal";
  c->length = 1.0f;
  c->loop = true;
  for (const char* bone :
       {"mixamorig:Hips", "mixamorig:Spine", "mixamorig:Spine1", "mixamorig:Spine2",
        "mixamorig:Neck", "mixamorig:Head", "mixamorig:LeftUpLeg", "mixamorig:RightUpLeg"}) {
    BoneCurve curve;
    curve.bone = bone;
    // Nine keys, 0.125 s apart, swing between 0 and 10 degrees. Keys 0 and 8 are both even, so the
    // clip starts and ends at 0 degrees and loops without a jump.
    for (int k = 0; k <= 8; ++k)
      curve.rotation.push_back({k / 8.0f, quat::Euler(0, 0, 10.0f * (k % 2))});
    c->curves.push_back(curve);
  }
  return c;
}

// One animation pass of riders: 22-bone skeletons, a cross-fading two-state machine,
// four two-bone IK goals and a look-at each. Second argument 1: frames that are not drawn,
// with the riders culled as the game's rider is (state machine and IK callbacks only).
void BM_AnimateRiders(benchmark::State& state) {
  Engine engine;
  engine.addSystem<AnimatorSystem>();
  const bool culled = state.range(1) != 0;
  engine.renderFrames = !culled;
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->addBool("InAir");
  auto& L = ctrl->base();
  L.addState("ride", pedalling());
  L.addState("air", pedalling());
  L.addTransition("ride", "air", 0.2f).conditions.push_back({"InAir", ConditionMode::If});
  L.addTransition("air", "ride", 0.2f).conditions.push_back({"InAir", ConditionMode::IfNot});
  std::vector<Animator*> riders;
  for (int r = 0; r < state.range(0); ++r) {
    ConstructionScope scope;
    GameObject& root = GameObject::Create("rider");
    // Adds a bone under p at an offset local to it. The names must match those in the clip's
    // curves, or the curves have no bone to turn.
    auto child = [](const char* n, Transform& p, Vec3 at) -> Transform& {
      GameObject& g = GameObject::Create(n, &p);
      g.transform().setLocalPosition(at);
      return g.transform();
    };
    Transform& hips = child("mixamorig:Hips", root.transform(), {0, 1, 0});
    Transform& sp = child("mixamorig:Spine", hips, {0, 0.1f, 0});
    Transform& sp1 = child("mixamorig:Spine1", sp, {0, 0.1f, 0});
    Transform& sp2 = child("mixamorig:Spine2", sp1, {0, 0.1f, 0});
    Transform& neck = child("mixamorig:Neck", sp2, {0, 0.15f, 0});
    child("mixamorig:Head", neck, {0, 0.1f, 0});
    for (int side = 0; side < 2; ++side) {
      // Left is +z and right is -z. The offset is applied at the shoulder and again at the arm, so
      // the left arm starts at 0.15 + 0.15 = 0.3 from the spine. Each side adds eight bones to the
      // six of the trunk and head, which makes 22.
      const float z = side ? -0.15f : 0.15f;
      const std::string s = side ? "Right" : "Left";
      Transform& sh = child(("mixamorig:" + s + "Shoulder").c_str(), sp2, {0, 0.1f, z});
      Transform& arm = child(("mixamorig:" + s + "Arm").c_str(), sh, {0.05f, 0, z});
      Transform& fore = child(("mixamorig:" + s + "ForeArm").c_str(), arm, {0.28f, -0.02f, 0});
      child(("mixamorig:" + s + "Hand").c_str(), fore, {0.26f, 0, 0});
      Transform& up = child(("mixamorig:" + s + "UpLeg").c_str(), hips, {0, -0.05f, z});
      Transform& leg = child(("mixamorig:" + s + "Leg").c_str(), up, {0.02f, -0.42f, 0});
      Transform& foot = child(("mixamorig:" + s + "Foot").c_str(), leg, {-0.02f, -0.4f, 0});
      child(("mixamorig:" + s + "ToeBase").c_str(), foot, {0.1f, -0.05f, 0});
    }
    Animator& a = root.AddComponent<Animator>(ctrl);
    if (culled) a.cullingMode = AnimatorCullingMode::CullUpdateTransforms;
    root.AddComponent<Grips>().anim = &a;
    riders.push_back(&a);
  }
  // One whole frame before timing keeps first-frame work out of the result.
  engine.frame(8333);
  int frame = 0;
  for (auto _ : state) {
    // Flips the state every 60 passes, which is half a second at 1/120 s a pass, so the measured
    // mean mixes cross-fading passes with steady ones.
    if (++frame % 60 == 0) {
      for (Animator* a : riders) a->SetBool("InAir", !a->GetBool("InAir"));
    }
    // Calls the animation system alone; the rest of an engine frame is not measured.
    engine.system<AnimatorSystem>().animate(1.0f / 120.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateRiders)
    ->Args({1, 0})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Unit(benchmark::kMicrosecond);

// Input frame with six on-screen buttons and three fingers.
void BM_InputFrameWithTouches(benchmark::State& state) {
  Engine engine;
  engine.addSystem<InputSystem>();
  InputSystem& in = engine.system<InputSystem>();
  const char* names[] = {"Accelerate", "Brake", "Reverse", "Left", "Right", "ResetLevel"};
  for (int b = 0; b < 6; ++b) {
    // Zones are 250 wide and start 300 apart, leaving gaps of 50. The lambda copies x0, since the
    // zone outlives this loop pass.
    const float x0 = 300.0f * static_cast<float>(b);
    in.addTouchZone(
        {names[b], [x0](float x, float y) { return x >= x0 && x < x0 + 250 && y < 250; }});
  }
  // Fingers land at x = 100, 700 and 1300, inside the zones of Accelerate, Reverse and Right.
  for (int f = 0; f < 3; ++f)
    in.touch(f, TouchPhase::Began, 100.0f + 600.0f * static_cast<float>(f), 100);
  float x = 0.0f;
  for (auto _ : state) {
    // x climbs by 7 up to 203 and then restarts at 0. The third finger thus moves between 1200 and
    // 1403, within its zone of 1200 to 1450, so the fingers keep moving but never leave their
    // buttons.
    x = x > 200.0f ? 0.0f : x + 7.0f;
    for (int f = 0; f < 3; ++f)
      in.touch(f, TouchPhase::Moved, x + 600.0f * static_cast<float>(f), 100);
    in.beginFrame();
    benchmark::DoNotOptimize(in.virtualButton("Accelerate").held);
  }
}
BENCHMARK(BM_InputFrameWithTouches)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
