#include "platform/storage/Device.h"

#include <SDL.h>

namespace tf {

int Device::systemMemorySize() { return SDL_GetSystemRAM(); }

}  // namespace tf
