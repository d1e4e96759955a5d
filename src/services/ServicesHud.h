#pragma once

#include <memory>

namespace tf {

/// What the services need of the in-level interface, which sits above them. The interface
/// implements it (MakeGameServicesHud) and the scene builders install it.
class ServicesHud {
 public:
  virtual ~ServicesHud() = default;

  /// Installs the interface the services talk to; null puts back the absent one.
  static void install(std::shared_ptr<ServicesHud> hud);
  static ServicesHud& get();

  /// The revive video paid out: the interface brings the rider back. False when no interface
  /// controller is loaded (nothing happens).
  virtual bool reviveRewarded() = 0;
};

}  // namespace tf
