// StopSignals: the stop signals' handler, which writes their numbers to a
// pipe, and the pipe's reader on the event loop.

#include "shell/stop_signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

namespace tarvane::shell {
namespace {

// The pipe's write end while a StopSignals lives, else -1.
std::atomic<int> g_stop_signal_pipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Runs on whatever thread the signal reaches: only calls that are safe in a
// signal handler. A full pipe drops the number; one already waits in it.
extern "C" void write_stop_signal(int signal) {
  const int saved_errno = errno;
  const int pipe_end = g_stop_signal_pipe.load();
  if (pipe_end >= 0) {
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipe_end, &number, 1);
  }
  errno = saved_errno;
}

}  // namespace

std::expected<std::unique_ptr<StopSignals>, std::string> StopSignals::catch_signals(
    std::function<void(int signal)> on_stop) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    return std::unexpected(
        fmt::format("couldn't make the pipe for stop signals: {}", std::strerror(errno)));
  }
  return std::unique_ptr<StopSignals>(new StopSignals(ends[0], ends[1], std::move(on_stop)));
}

StopSignals::StopSignals(int read_end, int write_end, std::function<void(int)> on_stop)
    : read_end_(read_end),
      write_end_(write_end),
      on_stop_(std::move(on_stop)),
      notifier_(read_end, QSocketNotifier::Read) {
  QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { read_signals(); });
  g_stop_signal_pipe.store(write_end_);
  struct sigaction action {};
  action.sa_handler = write_stop_signal;
  sigemptyset(&action.sa_mask);
  // A call the signal interrupts, on any thread, is made again.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    ::sigaction(kStopSignals[i], nullptr, &previous_[i]);
    // Ignored by whoever started the editor (nohup, a script's background
    // job): it is to keep running through them.
    const bool ignored =
        (previous_[i].sa_flags & SA_SIGINFO) == 0 && previous_[i].sa_handler == SIG_IGN;
    if (!ignored) ::sigaction(kStopSignals[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < kStopSignals.size(); ++i)
    ::sigaction(kStopSignals[i], &previous_[i], nullptr);
  g_stop_signal_pipe.store(-1);
  notifier_.setEnabled(false);
  ::close(read_end_);
  ::close(write_end_);
}

void StopSignals::read_signals() {
  unsigned char numbers[16];
  ssize_t got = 0;
  while ((got = ::read(read_end_, numbers, sizeof numbers)) > 0) {
    for (ssize_t i = 0; i < got; ++i) on_stop_(numbers[i]);
  }
}

std::string stop_signal_name(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    default:
      return fmt::format("signal {}", signal);
  }
}

void end_by_signal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // A signal whose own action is not to end the process.
  std::_Exit(128 + signal);
}

}  // namespace tarvane::shell
