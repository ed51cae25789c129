#pragma once
// Threads whose work can wait while the user watches something: the
// thumbnails and filmstrips of the media, computed in the background.

namespace tarvane::support {

// Lowers the calling thread's scheduling priority (nice 10 on Linux, unless
// it runs lower already), and so
// that of every thread it starts afterwards (a decoder's frame threads):
// while playback or a seek keeps the cores busy, the thread gets what they
// leave, and on an idle machine it runs as fast as before. A refusal changes
// nothing else; elsewhere it does nothing.
void lower_current_thread_priority();

}  // namespace tarvane::support
