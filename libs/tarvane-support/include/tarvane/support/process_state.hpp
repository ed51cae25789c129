#pragma once
// What must be one for the whole process. The editor's runtime and audio
// modules carry their own copies of this library (and of spdlog, which the
// programs build in), so the executable hands each module its state when it
// loads it: the player's hold on background work is then the one the module's
// strip, thumbnail and shot threads wait on, temporary names made on either
// side never meet, and the module's loggers are the program's, with the
// levels and sinks it set, and the serial numbers either side hands out never
// repeat one the other gave.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

namespace spdlog {
class logger;
}

namespace tarvane::support {

// support::logger of the copy of this library that owns the process's loggers.
using LoggerSource = std::shared_ptr<spdlog::logger> (*)(std::string_view module_path);

struct ProcessState {
  std::mutex hold_mutex;
  std::condition_variable_any hold_changed;
  // A bit for each support::BackgroundHolder holding background work.
  unsigned background_holders = 0;
  std::atomic<unsigned> temporary_names{0};
  // The last number process_serial gave.
  std::atomic<std::uint64_t> serials{0};
  LoggerSource logger_source = nullptr;
};

// This copy's state: its own, or the one it adopted.
[[nodiscard]] ProcessState& process_state();

// From now on this copy of the library uses `state`. Called before any thread
// of this copy starts.
void adopt_process_state(ProcessState& state);

// A number from 1 on that no call in the process returned before, whichever
// copy of this library answers it.
[[nodiscard]] std::uint64_t process_serial();

}  // namespace tarvane::support
