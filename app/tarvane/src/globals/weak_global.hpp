#pragma once
// A weak handle of a global (or any QObject) that can travel to a worker
// thread inside a closure and be upgraded only back on the UI thread that
// made it, and only while the object exists.

#include <QObject>
#include <QPointer>
#include <QThread>

namespace tarvane::globals {

template <typename T>
class WeakGlobal {
 public:
  WeakGlobal() = default;
  // Made on the thread of `object` (the UI thread).
  explicit WeakGlobal(T* object) : object_(object), thread_(QThread::currentThread()) {}

  // The object, or nullptr on another thread or once the object is gone.
  T* upgrade() const {
    if (QThread::currentThread() != thread_) return nullptr;
    return object_.data();
  }

 private:
  QPointer<T> object_;
  QThread* thread_ = nullptr;
};

template <typename T>
WeakGlobal<T> as_weak(T* object) {
  return WeakGlobal<T>(object);
}

}  // namespace tarvane::globals
