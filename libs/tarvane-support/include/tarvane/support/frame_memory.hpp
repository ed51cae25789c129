#pragma once
// Keeps the memory of freed video frames in the process for the next frame,
// without keeping it for good.
//
// Every decoded, scaled or composited frame is a buffer of megabytes that
// lives for one frame. By default the C library serves such blocks straight
// from the kernel and hands them back on free, so every frame touches fresh
// pages and pays one page fault per 4 KiB; in a virtual machine under load
// that is most of the cost of a frame. Blocks up to 64 MiB therefore come from
// the heap, where a freed frame is reused without faults.
//
// The heap is not one: the GNU C library gives threads arenas of their own
// (up to eight per core), each made of 64 MiB heaps that give back only what
// lies free at their top, and only once that passes the trim threshold. The
// decoder's frame threads, the encoder's and the export's threads all free
// frames, so with many arenas and a threshold above a heap's size every
// arena kept whatever frames its threads had once held: an editor session
// grew by hundreds of megabytes an export, and never shrank. So the arenas are
// few (four), a heap's top goes back once 4 MiB lie free there (a frame freed
// between two frames in flight is still reused), and `give_back_frame_memory`
// returns what lies free inside the heaps when a long job ends.

namespace tarvane::support {

// Sets the allocator's thresholds once per process; later calls do nothing.
// Without the GNU C library it does nothing.
void keep_frame_memory();

// Returns the free pages inside the allocator's heaps to the system: called
// when a job that went through many frames (an export) has ended, so that
// what it freed does not stay with the process. Without the GNU C library it
// does nothing.
void give_back_frame_memory();

}  // namespace tarvane::support
