// The process's hold on background decoding while the player plays or a
// project opens.

#include "tarvane/support/background_hold.hpp"

#include <mutex>

#include "tarvane/support/process_state.hpp"

namespace tarvane::support {

void hold_background_work(bool held, BackgroundHolder by) {
  ProcessState& s = process_state();
  {
    std::lock_guard lock(s.hold_mutex);
    const auto bit = static_cast<unsigned>(by);
    // A bit per holder, not a count: with bits 1 and 2 set (3), clearing 1 leaves 2 and the work
    // stays held, while a holder that sets its bit twice clears it once.
    s.background_holders = held ? (s.background_holders | bit) : (s.background_holders & ~bit);
  }
  s.hold_changed.notify_all();
}

bool background_work_held() {
  ProcessState& s = process_state();
  std::lock_guard lock(s.hold_mutex);
  return s.background_holders != 0;
}

void wait_while_background_held(const std::stop_token& stop) {
  ProcessState& s = process_state();
  std::unique_lock lock(s.hold_mutex);
  // Also returns when a stop is requested, without saying which happened.
  s.hold_changed.wait(lock, stop, [&s] { return s.background_holders == 0; });
}

}  // namespace tarvane::support
