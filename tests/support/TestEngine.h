#pragma once

#include "platform/core/Engine.h"

namespace tf {

/// An engine whose set-up adds exactly these systems, in this order, as a suite of one
/// engine module needs them.
template <class... Systems>
class EngineWith : public Engine {
 public:
  EngineWith() { (addSystem<Systems>(), ...); }
};

}  // namespace tf
