#pragma once
// Posting tasks from any thread to the UI event loop. A post is refused when
// the loop has not been opened yet or has already ended; a refused task is
// dropped unrun and the poster decides what to log.
//
// The tasks wait in a queue of their own, taken in order by one event of the
// loop. A task posted while another runs is taken in the same turn, before
// the window draws again: the picture the preview worker posts while the
// window takes a long project's rows is shown in the frame that shows the
// rows, not one frame later. Tasks that keep coming are taken in that turn
// for kLateTasksBudget at most, so the window still draws and takes input.

#include <QObject>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace tarvane::shell {

class UiBridge {
 public:
  // How long a turn goes on with the tasks posted after it began, once those
  // that waited at its start have run.
  static constexpr std::chrono::milliseconds kLateTasksBudget{16};

  UiBridge();
  // Opens the bridge on `target`, an object of the UI thread.
  void open(QObject* target);
  // Refuses every later post; call when the event loop has ended.
  void close();
  // Empty on success, otherwise the reason of the refusal.
  [[nodiscard]] std::string post(std::function<void()> task);
  // Whether close() was called.
  [[nodiscard]] bool closed() const;

 private:
  // Shared with the loop's event, which may come after the bridge has gone.
  struct Queue {
    std::mutex mutex;
    QObject* target = nullptr;
    bool closed = false;
    std::deque<std::function<void()>> tasks;
    // An event that takes the tasks is posted and has not begun.
    bool turn_posted = false;
  };
  // Posts the event that takes the tasks, unless one waits; under the lock.
  static bool post_turn(const std::shared_ptr<Queue>& queue);
  static void take_turn(const std::shared_ptr<Queue>& queue);

  std::shared_ptr<Queue> queue_;
};

using UiBridgePtr = std::shared_ptr<UiBridge>;

}  // namespace tarvane::shell
