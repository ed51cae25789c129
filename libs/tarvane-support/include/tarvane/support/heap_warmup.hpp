#pragma once
// Faults in the main heap's pages ahead of the window's first frame.
//
// The first frame is built from thousands of small objects on the main
// thread, and every fresh page of the heap they fill costs a page fault of
// its own (a few microseconds each in a virtual machine: hundreds of them
// before the window has drawn). A block below the mmap threshold (see
// keep_frame_memory) is taken from the heap and freed at once, so it stays
// there as the heap's free top, below the trim threshold; a thread of its own
// then faults its pages in with one call, beside the main thread's work, and
// what the main thread allocates next lands on pages already there. The
// contents of the heap are not touched.

#include <cstddef>
#include <thread>

namespace tarvane::support {

// Call after keep_frame_memory, before the allocations to warm. Returns the
// thread doing it (it ends on its own), or no thread where the C library,
// the kernel or a sanitizer's allocator offers no such heap; the program
// works alike either way.
[[nodiscard]] std::jthread warm_main_heap(std::size_t bytes);

}  // namespace tarvane::support
