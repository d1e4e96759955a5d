#pragma once

#include "platform/core/Behaviour.h"

namespace tf {

/// A coin on the track: touched by the bike it spins, grows and jumps, plays the coin sound,
/// counts once and is removed a second later.
class CoinsGet : public Behaviour {
 public:
  CoinsGet();
  ~CoinsGet() override;

  void OnTriggerEnter(Collider& other) override;

  /// The contact itself, given the entering object's physics layer. Returns whether it counted.
  bool Collect(int enteringLayer);
  bool collected() const { return collected_; }

 private:
  bool collected_ = false;
};

}  // namespace tf
