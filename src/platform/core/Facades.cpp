// Static facades over the current Engine: time, application, scene manager, templates.
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"

namespace tf {
namespace {
// Every call fetches the current engine afresh and reads or changes its state directly, so nothing
// is cached here when one engine replaces another. Times stay whole microseconds in the engine's
// clock and become float seconds only on the way out. Scene loads and object destruction are
// handed to the engine, while instantiation builds the template between a paired begin and end of
// construction.
Engine::Clock& clk() { return Engine::current().clock(); }
// The scaling is done in double, so the only real loss is the last narrowing to float: 20000 gives
// 0.02, but past 8192 seconds neighbouring floats lie about a millisecond apart. gameMicros and
// realMicros give the exact counts.
float seconds(std::int64_t micros) {
  return static_cast<float>(static_cast<double>(micros) * 1e-6);
}
}  // namespace

float Time::deltaTime() {
  const auto& c = clk();
  // Inside a fixed step this is the step length, so the same movement code works from FixedUpdate
  // and Update.
  return seconds(c.inFixedStep ? c.fixedStepMicros : c.scaledMicros);
}
float Time::unscaledDeltaTime() { return seconds(clk().frameMicros); }
float Time::time() {
  const auto& c = clk();
  return seconds(c.inFixedStep ? c.fixedMicros : c.gameMicros);
}
float Time::unscaledTime() { return seconds(clk().realMicros); }
float Time::realtimeSinceStartup() { return seconds(clk().realMicros); }
// Subtracting whole microseconds before converting keeps short times exact however long the game
// has run.
float Time::timeSinceLevelLoad() { return seconds(clk().gameMicros - clk().levelLoadGameMicros); }
float Time::fixedDeltaTime() { return seconds(clk().fixedStepMicros); }
void Time::setFixedDeltaTime(float s) {
  // Rounding matters: 0.02f is slightly under 0.02 and would truncate to 19999 instead of 20000.
  // The floor of 1000 keeps the step positive, so 0 or 0.0001 both become one millisecond.
  clk().fixedStepMicros =
      std::max<std::int64_t>(1000, static_cast<std::int64_t>(std::llround(s * 1e6)));
}
float Time::timeScale() { return clk().timeScale; }
void Time::setTimeScale(float scale) {
  // NaN compares false with everything, so the sign test alone would let it through. Zero is
  // accepted, and a refused value leaves the old scale in place.
  if (!std::isfinite(scale) || scale < 0.0f) {
    Log::warn("time scale ", scale, " refused");
    return;
  }
  clk().timeScale = scale;
}
void Time::holdGameTime(bool held) { clk().gameTimeHeld = held; }
bool Time::gameTimeHeld() { return clk().gameTimeHeld; }
int Time::frameCount() { return clk().frameCount; }
std::int64_t Time::gameMicros() { return clk().gameMicros; }
std::int64_t Time::realMicros() { return clk().realMicros; }

int Application::targetFrameRate() { return clk().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { clk().targetFrameRate = std::max(0, fps); }
void Application::Quit() { Engine::current().quitRequested = true; }
bool Application::quitRequested() { return Engine::current().quitRequested; }
bool Application::isHeadless() { return Engine::current().headless; }
void Application::setHeadless(bool h) { Engine::current().headless = h; }

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
  Engine::current().registerScene(buildIndex, std::move(name), std::move(builder));
}
int SceneManager::sceneCountInBuildSettings() { return Engine::current().sceneCount(); }
Scene& SceneManager::GetActiveScene() { return Engine::current().activeScene(); }
void SceneManager::LoadScene(int buildIndex) { Engine::current().requestLoad(buildIndex, nullptr); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  // The caller and the engine share ownership of the operation, so the caller may drop its handle.
  Engine::current().requestLoad(buildIndex, op);
  return op;
}

GameObject& Instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  Engine& e = Engine::current();
  // Construction is counted by depth, so calls can nest. It stays open until the root has its
  // parent and pose, and each begin needs its matching end or constructing() stays true.
  e.beginConstruction();
  GameObject& root = t.build();
  if (parent) root.transform().SetParent(parent, false);
  root.transform().setPositionAndRotation(position, rotation);
  e.endConstruction();
  return root;
}

GameObject& Instantiate(const Template& t, Transform* parent) {
  Engine& e = Engine::current();
  e.beginConstruction();
  GameObject& root = t.build();
  if (parent) root.transform().SetParent(parent, false);
  e.endConstruction();
  return root;
}

void Destroy(GameObject* object, float delay) {
  // Checking exists() first lets this be called when no engine is left, as during teardown; a null
  // object is ignored too.
  if (object && Engine::exists()) Engine::current().destroy(*object, delay);
}
void Destroy(Component* component, float delay) {
  if (component && Engine::exists()) Engine::current().destroy(*component, delay);
}
void DontDestroyOnLoad(GameObject& object) { Engine::current().moveToPersistent(object); }

ConstructionScope::ConstructionScope() { Engine::current().beginConstruction(); }
ConstructionScope::~ConstructionScope() { Engine::current().endConstruction(); }

}  // namespace tf
