#pragma once
// Opens the 1280x720 offscreen GL device the drawing benchmarks share; on failure the
// benchmark is skipped with SDL's message.

#include <benchmark/benchmark.h>

#include "platform/render/RenderDevice.h"

namespace tf::bench {

inline bool OpenOffscreen(RenderDevice& device, benchmark::State& state) {
  DeviceResult r = device.create(DeviceOptions::Offscreen(1280, 720));
  if (!r) state.SkipWithError(RenderDevice::failureMessage(r).c_str());
  return static_cast<bool>(r);
}

}  // namespace tf::bench
