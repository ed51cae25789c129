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
    // Blocks up to 64 MiB (a 4K RGBA frame is 33 MB) come from the heap, and a
    // heap keeps up to 128 MiB free at its top before giving memory back.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
  });
#endif
}

}  // namespace tarvane::support
