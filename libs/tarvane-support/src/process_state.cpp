// The process's state, this copy's own until it adopts another's.

#include "tarvane/support/process_state.hpp"

#include "tarvane/support/log.hpp"

namespace tarvane::support {
namespace {

std::atomic<ProcessState*> adopted{nullptr};

}  // namespace

ProcessState& process_state() {
  if (ProcessState* state = adopted.load(std::memory_order_acquire)) return *state;
  static ProcessState own{.logger_source = &logger};
  return own;
}

void adopt_process_state(ProcessState& state) { adopted.store(&state, std::memory_order_release); }

std::uint64_t process_serial() {
  return process_state().serials.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace tarvane::support
