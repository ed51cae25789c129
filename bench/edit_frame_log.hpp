// What happens on the window's thread between an edit's key or release and
// the frame swap that draws it, for timeline_edit_job's TIMELINE_EDIT_MARKS:
// every update request the window receives, each frame's synchronisation,
// rendering and swap, the projection's revision changing, and the queued
// calls the thread runs (a worker's post is one), each in milliseconds from
// the start (and the thread's processor time), in one line.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QQuickWindow>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace tarvane::bench {

class EditFrameLog : public QObject {
 public:
  // `revision_changed` is a signal of `revisions` told when a projection is applied.
  template <class Sender, class Signal>
  EditFrameLog(QQuickWindow* window, Sender* revisions, Signal revision_changed) : window_(window) {
    clock_.start();
    QCoreApplication::instance()->installEventFilter(this);
    const auto mark = [this](const char* what) {
      return [this, what] { note(what); };
    };
    links_.push_back(connect(window, &QQuickWindow::beforeSynchronizing, this, mark("sync"),
                             Qt::DirectConnection));
    links_.push_back(connect(window, &QQuickWindow::beforeRendering, this, mark("render"),
                             Qt::DirectConnection));
    links_.push_back(connect(window, &QQuickWindow::frameSwapped, this, mark("swap"), Qt::DirectConnection));
    links_.push_back(connect(revisions, revision_changed, this, mark("REVISION"), Qt::DirectConnection));
  }
  ~EditFrameLog() override {
    for (const auto& l : links_) disconnect(l);
    QCoreApplication::instance()->removeEventFilter(this);
  }
  void note(std::string what) {
    marks_.push_back({std::move(what), static_cast<double>(clock_.nsecsElapsed()) / 1e6, cpu_ms() - cpu0_});
  }
  // One line: `frames NAME total=MS` then each mark as what@ms/processor-ms.
  void print(const char* name, double total_ms) const {
    std::string line;
    char buf[64];
    for (const auto& m : marks_) {
      std::snprintf(buf, sizeof buf, "@%.2f/%.2f", m.ms, m.cpu);
      line += " " + m.what + buf;
    }
    std::fprintf(stderr, "frames %s total=%.2f%s\n", name, total_ms, line.c_str());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::UpdateRequest) note("UPDATE");
    else if (event->type() == QEvent::MetaCall && watched != this)
      note(std::string("call:") + watched->metaObject()->className());
    return false;
  }

 private:
  QQuickWindow* window_;
  QElapsedTimer clock_;
  struct Mark {
    std::string what;
    double ms;   // since the start
    double cpu;  // this thread's processor time since the start
  };
  static double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
  }
  double cpu0_ = cpu_ms();
  std::vector<Mark> marks_;
  std::vector<QMetaObject::Connection> links_;
};

}  // namespace tarvane::bench
