#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Message.h"

namespace tf {

class Collider;
struct Collision;

/// Identifies one running sequence; stale once it ends.
struct SequenceId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

/// Game logic attached to an object. The engine calls, in this order: Awake (creation),
/// OnEnable, Start (before the first frame or physics step it takes part in), then each frame
/// FixedUpdate (per physics step), Update, LateUpdate; OnDisable and OnDestroy at the end.
class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;

  virtual void Start() {}
  // The defaults note that the class has no such step, so the engine stops calling it on
  // every object of the class: an override must not call them.
  virtual void Update() { noSteps_ |= kNoUpdate; }
  virtual void FixedUpdate() { noSteps_ |= kNoFixedUpdate; }
  virtual void LateUpdate() { noSteps_ |= kNoLateUpdate; }
  // The same for contact reports: a default that runs marks this object as not taking that
  // report, so physics stops building it for pairs nobody hears. Overrides must not call them.
  virtual void OnTriggerEnter(Collider& other) { noReports_ |= kTriggerEnter; }
  virtual void OnTriggerStay(Collider& other) { noReports_ |= kTriggerStay; }
  virtual void OnTriggerExit(Collider& other) { noReports_ |= kTriggerExit; }
  virtual void OnCollisionEnter(const Collision& collision) { noReports_ |= kCollisionEnter; }
  virtual void OnCollisionStay(const Collision& collision) { noReports_ |= kCollisionStay; }
  virtual void OnCollisionExit(const Collision& collision) { noReports_ |= kCollisionExit; }
  virtual void OnAnimatorIK(int layerIndex) {}
  virtual void OnApplicationPause(bool paused) {}
  /// The app is about to close (after the last frame, before the scene is torn down).
  virtual void OnApplicationQuit() {}

  bool started() const { return started_; }

  /// Contact reports, as bits of reportsHeard().
  static constexpr std::uint8_t kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4,
                                kCollisionEnter = 8, kCollisionStay = 16, kCollisionExit = 32,
                                kAllReports = 63;
  /// The reports this object may still take: all until a default handler has run.
  std::uint8_t reportsHeard() const { return static_cast<std::uint8_t>(~noReports_ & kAllReports); }

  /// Begins a sequence; it runs at once up to its first wait.
  SequenceId StartCoroutine(Coroutine sequence);
  /// Begins a sequence under a name, so it can be stopped by that name.
  SequenceId StartCoroutine(std::string name, Coroutine sequence);
  /// Stopping a sequence that is not running does nothing.
  void StopCoroutine(std::string_view name);
  void StopCoroutine(SequenceId id);
  void StopAllCoroutines();
  bool IsCoroutineRunning(std::string_view name) const;

  /// Makes an operation reachable by name (messages and scene events).
  void RegisterMessage(std::string name, std::function<void(const MessageArg&)> handler);
  bool ReceiveMessage(std::string_view name, const MessageArg& arg);
  bool HandlesMessage(std::string_view name) const;

 private:
  static constexpr std::uint8_t kNoUpdate = 1, kNoFixedUpdate = 2, kNoLateUpdate = 4;

  bool started_ = false;
  std::uint8_t noSteps_ = 0;
  std::uint8_t noReports_ = 0;
  std::size_t listIndex_ = 0;
  std::size_t stepIndex_[3] = {
      0, 0, 0};  // places in the engine's Update, FixedUpdate and LateUpdate lists
  std::vector<std::pair<std::string, std::function<void(const MessageArg&)>>> messages_;

  friend class Engine;
};

}  // namespace tf
