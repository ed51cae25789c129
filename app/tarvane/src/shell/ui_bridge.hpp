#pragma once
// Posting tasks from any thread to the UI event loop. A post is refused when
// the loop has not been opened yet or has already ended; a refused task is
// dropped unrun and the poster decides what to log.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <QObject>

namespace tarvane::shell {

class UiBridge {
 public:
  // Opens the bridge on `target`, an object of the UI thread.
  void open(QObject* target);
  // Refuses every later post; call when the event loop has ended.
  void close();
  // Empty on success, otherwise the reason of the refusal.
  [[nodiscard]] std::string post(std::function<void()> task);
  // Whether close() was called.
  [[nodiscard]] bool closed() const;

 private:
  mutable std::mutex mutex_;
  QObject* target_ = nullptr;
  bool closed_ = false;
};

using UiBridgePtr = std::shared_ptr<UiBridge>;

}  // namespace tarvane::shell
