#pragma once

#include "platform/app/EngineSetup.h"
#include "platform/core/Engine.h"

namespace tf {

/// An engine set up as the game sets up its own.
class StandardEngine : public Engine {
 public:
  StandardEngine() { AddStandardSystems(*this); }
};

}  // namespace tf
