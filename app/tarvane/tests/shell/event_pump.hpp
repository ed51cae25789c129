#pragma once
// Running the UI event loop until a condition holds, for tests whose results
// arrive from worker threads as posted events.

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <thread>

namespace tarvane::shell::testing {

// Runs the event loop until `done` holds; false when it never did. The
// minute's limit only guards against a hang, it is not what a test measures.
inline bool pump_until(const std::function<bool()>& done) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

}  // namespace tarvane::shell::testing
