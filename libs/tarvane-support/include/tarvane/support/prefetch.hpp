#pragma once
// Asking the processor ahead of time for memory a walk is about to read: a
// long timeline's clips and rows are allocations far apart, read one after
// another, and each would otherwise be waited for in turn.

#include <cstddef>

namespace tarvane::support {

inline constexpr std::size_t kCacheLine = 64;

// Every cache line of the `bytes` bytes from `at`; `for_write` when they are
// about to be changed. A line asked for twice costs one instruction more.
inline void prefetch_bytes(const void* at, std::size_t bytes, bool for_write = false) noexcept {
  const char* const first = static_cast<const char*>(at);
  for (std::size_t offset = 0; offset < bytes; offset += kCacheLine) {
    if (for_write) {
      __builtin_prefetch(first + offset, 1);
    } else {
      __builtin_prefetch(first + offset, 0);
    }
  }
}

}  // namespace tarvane::support
