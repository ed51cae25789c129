// The process's hold on background decoding while the player plays.

#include "tarvane/support/background_hold.hpp"

#include <mutex>

#include "tarvane/support/process_state.hpp"

namespace tarvane::support {

void hold_background_work(bool held) {
  ProcessState& s = process_state();
  {
    std::lock_guard lock(s.hold_mutex);
    s.background_held = held;
  }
  s.hold_changed.notify_all();
}

bool background_work_held() {
  ProcessState& s = process_state();
  std::lock_guard lock(s.hold_mutex);
  return s.background_held;
}

void wait_while_background_held(const std::stop_token& stop) {
  ProcessState& s = process_state();
  std::unique_lock lock(s.hold_mutex);
  s.hold_changed.wait(lock, stop, [&s] { return !s.background_held; });
}

}  // namespace tarvane::support
