/*
 * Prints the program's name and returns exit code 0, ignoring both arguments.
 */
#include "platform/app/App.h"

#include <cstdio>

namespace tf {

int RunApp(int argc, char** argv) {
  (void)argc;
  (void)argv;
  std::puts("trailflip");
  return 0;
}

}  // namespace tf
