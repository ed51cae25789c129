#include "tarvane/support/heap_warmup.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "tarvane/support/named_thread.hpp"

namespace tarvane::support {

std::jthread warm_main_heap(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE) && !defined(__SANITIZE_ADDRESS__)
  // Taken from the heap's top and given straight back: the range stays the
  // heap's, free, and is reused from its start by the allocations after it.
  void* block = std::malloc(bytes);
  if (block == nullptr) return {};
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
  std::free(block);
  if (end <= begin) return {};
  // A range the heap has given back by the time the call runs (or a kernel
  // without the call) is refused with an error, which changes nothing.
  auto thread = start_named_thread("tarvane-heap", [begin, end] {
    (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  });
  if (!thread) return {};
  return std::move(*thread);
#else
  (void)bytes;
  return {};
#endif
}

}  // namespace tarvane::support
