/*
 * Answers the memory size from SDL_GetSystemRAM(), in megabytes, unless a positive override is
 * stored; a registered callback sets that override back to zero.
 */
#include "platform/storage/Device.h"

#include <SDL.h>

#include "platform/core/ProcessState.h"

namespace tf {

namespace {
int gMemoryOverride = 0;

[[maybe_unused]] const bool kRegistered =
    ProcessState::Register(ProcessState::Rank::Device, "DeviceMemory", [] { gMemoryOverride = 0; });
}  // namespace

int Device::systemMemorySize() {
  return gMemoryOverride > 0 ? gMemoryOverride : SDL_GetSystemRAM();
}

void Device::setSystemMemorySizeOverride(int mb) { gMemoryOverride = mb; }

}  // namespace tf
