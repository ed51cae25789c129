// The longest time a thread kept its event loop waiting, for the benchmarks
// that drive the editor's window (timeline_view_job, timeline_edit_job): a
// click made then would have waited as long.
#pragma once

#include <time.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace tarvane::bench {

// How often the probe asks: a wait shorter than this is not seen.
inline constexpr auto kStallProbeInterval = std::chrono::milliseconds(4);

// The longest gap between two turns of the event loop of the thread it
// lives on, since the last `restart`. With `print_gaps`, each step and each
// gap over 50 ms go to standard error as they come, to find where they lie.
class StallProbe {
 public:
  explicit StallProbe(bool print_gaps = false) : print_gaps_(print_gaps) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kStallProbeInterval);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
  }
  void restart() {
    longest_ns_ = 0;
    longest_cpu_ns_ = 0;
    last_cpu_ns_ = thread_cpu_ns();
    steps_.clear();
    step_work_.clear();
    step_ = "start";
    clock_.start();
    last_ns_ = 0;
    timer_.start();
  }
  // Names the step now under way: the longest wait of each step is kept
  // too (a wait counts for the step in which it ends).
  void step(const char* name) {
    tick();
    step_ = name;
    if (print_gaps_) {
      timespec t{};
      clock_gettime(CLOCK_MONOTONIC, &t);
      std::fprintf(stderr, "step %s %ld.%06ld\n", name, static_cast<long>(t.tv_sec),
                   t.tv_nsec / 1000);
    }
  }
  void tick() {
    const qint64 now = clock_.nsecsElapsed();
    const qint64 cpu = thread_cpu_ns();
    const qint64 work = cpu - last_cpu_ns_;
    longest_ns_ = std::max(longest_ns_, now - last_ns_);
    longest_cpu_ns_ = std::max(longest_cpu_ns_, work);
    last_cpu_ns_ = cpu;
    qint64& longest = steps_[step_];
    longest = std::max(longest, now - last_ns_);
    qint64& longest_work = step_work_[step_];
    longest_work = std::max(longest_work, work);
    if (now - last_ns_ > 50'000'000 && print_gaps_)
      std::fprintf(stderr, "gap %s %lld ms at %lld ms\n", step_.c_str(),
                   (now - last_ns_) / 1'000'000, now / 1'000'000);
    last_ns_ = now;
  }
  // The most processor time the thread spent between two turns, in
  // milliseconds: the part of the longest waits that was its own work
  // rather than waiting for a processor.
  double longest_work_ms() {
    tick();
    return static_cast<double>(longest_cpu_ns_) / 1e6;
  }
  // "step=ms" for each step, the longest waits.
  [[nodiscard]] std::string steps() const {
    std::string out;
    for (const auto& [name, ns] : steps_)
      out += " " + name + "=" + std::to_string(ns / 1'000'000) + "/" +
             std::to_string(step_work_.at(name) / 1'000'000);
    return out;
  }
  // Milliseconds, the time since the last turn counted too.
  double longest_ms() {
    tick();
    return static_cast<double>(longest_ns_) / 1e6;
  }

 private:
  bool print_gaps_;
  QTimer timer_;
  QElapsedTimer clock_;
  static qint64 thread_cpu_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
  }

  qint64 last_ns_ = 0;
  qint64 longest_ns_ = 0;
  qint64 last_cpu_ns_ = 0;
  qint64 longest_cpu_ns_ = 0;
  std::string step_;
  std::map<std::string, qint64> steps_;
  std::map<std::string, qint64> step_work_;
};

}  // namespace tarvane::bench
