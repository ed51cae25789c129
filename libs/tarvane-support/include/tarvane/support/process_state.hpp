#pragma once
// What must be one for the whole process. The editor's runtime module carries
// its own copy of this library, so the executable hands the module its state
// when it loads it: the player's hold on background work is then the one the
// module's strip, thumbnail and shot threads wait on, and temporary names
// made on either side never meet.

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace tarvane::support {

struct ProcessState {
  std::mutex hold_mutex;
  std::condition_variable_any hold_changed;
  // A bit for each support::BackgroundHolder holding background work.
  unsigned background_holders = 0;
  std::atomic<unsigned> temporary_names{0};
};

// This copy's state: its own, or the one it adopted.
[[nodiscard]] ProcessState& process_state();

// From now on this copy of the library uses `state`. Called before any thread
// of this copy starts.
void adopt_process_state(ProcessState& state);

}  // namespace tarvane::support
