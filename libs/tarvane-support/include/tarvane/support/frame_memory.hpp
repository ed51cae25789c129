#pragma once
// Keeps the memory of freed video frames in the process for the next frame.
//
// Every decoded, scaled or composited frame is a buffer of megabytes that
// lives for one frame. By default the C library serves such blocks straight
// from the kernel and hands them back on free (and trims the heap once a few
// megabytes lie free at its top), so every frame touches fresh pages and pays
// one page fault per 4 KiB; in a virtual machine under load that is most of
// the cost of a frame. Raising both thresholds above the size of a 4K frame
// lets freed frames be reused without faults.

namespace tarvane::support {

// Sets the thresholds once per process; later calls do nothing. Without the
// GNU C library it does nothing.
void keep_frame_memory();

}  // namespace tarvane::support
