#include "tarvane/support/frame_memory.hpp"

#include <mutex>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvane::support {

void keep_frame_memory() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] {
    // Blocks up to 64 MiB (a 4K RGBA frame is 33 MB) come from the heap.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    // A heap gives back what lies free at its top beyond 4 MiB: below the
    // 64 MiB of a thread arena's heap, which a higher threshold never lets
    // shrink (the arenas' tops are also out of reach of malloc_trim).
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
    // Few arenas, so that few heaps keep a remainder.
    mallopt(M_ARENA_MAX, 4);
  });
#endif
}

void give_back_frame_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace tarvane::support
