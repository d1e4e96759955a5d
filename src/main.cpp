#include <malloc.h>

#include "scenes/GameMain.h"

int main(int argc, char** argv) {
  // Large blocks (a track being made, a decoded picture) are mapped on their own and given
  // back when freed. Left to itself the allocator raises this bar to the largest block ever
  // freed, after which such blocks come from the heap and stay resident once freed.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  return tf::RunGame(argc, argv);
}
