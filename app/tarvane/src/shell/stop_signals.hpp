#pragma once
// The polite stops a running window gets from outside: SIGTERM (a logout, a
// shutdown, `kill`), SIGHUP (the terminal it was started from closed) and
// SIGINT (Ctrl+C in that terminal). Their handler only writes the signal's
// number to a pipe; the event loop reads it and hands it on, where the
// toolkit and the editor may be called.

#include <array>
#include <csignal>
#include <expected>
#include <functional>
#include <memory>
#include <string>

#include <QSocketNotifier>

namespace tarvane::shell {

inline constexpr std::array<int, 3> kStopSignals{SIGTERM, SIGHUP, SIGINT};

class StopSignals {
 public:
  // Catches kStopSignals until destroyed, then gives them back what they did
  // before; a signal ignored when it is made (nohup) stays ignored. `on_stop`
  // runs on the event loop of the calling thread (the UI thread) with the
  // number of each signal caught. At most one lives at a time, made after the
  // application object. The error says why the pipe could not be made; the
  // signals then keep their old action.
  [[nodiscard]] static std::expected<std::unique_ptr<StopSignals>, std::string> catch_signals(
      std::function<void(int signal)> on_stop);

  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

 private:
  StopSignals(int read_end, int write_end, std::function<void(int)> on_stop);
  void read_signals();

  int read_end_;
  int write_end_;
  std::function<void(int)> on_stop_;
  QSocketNotifier notifier_;
  std::array<struct sigaction, kStopSignals.size()> previous_{};
};

// "SIGTERM", "SIGHUP" or "SIGINT"; "signal N" for another.
[[nodiscard]] std::string stop_signal_name(int signal);

// Ends the process by `signal` with the signal's own action, as if it had not
// been caught, so that whoever started it sees it stopped by that signal (a
// shell says 128 + its number) and a script stopped by Ctrl+C stops too.
[[noreturn]] void end_by_signal(int signal);

}  // namespace tarvane::shell
