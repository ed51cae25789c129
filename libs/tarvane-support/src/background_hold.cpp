// The process's hold on background decoding while the player plays.

#include "tarvane/support/background_hold.hpp"

#include <condition_variable>
#include <mutex>

namespace tarvane::support {
namespace {

struct Hold {
  std::mutex mutex;
  std::condition_variable_any changed;
  bool held = false;
};

Hold& hold() {
  static Hold instance;
  return instance;
}

}  // namespace

void hold_background_work(bool held) {
  Hold& h = hold();
  {
    std::lock_guard lock(h.mutex);
    h.held = held;
  }
  h.changed.notify_all();
}

bool background_work_held() {
  Hold& h = hold();
  std::lock_guard lock(h.mutex);
  return h.held;
}

void wait_while_background_held(const std::stop_token& stop) {
  Hold& h = hold();
  std::unique_lock lock(h.mutex);
  h.changed.wait(lock, stop, [&h] { return !h.held; });
}

}  // namespace tarvane::support
