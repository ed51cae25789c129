// The anchor of the start-up benchmark (bench/startup.sh): a bare Qt Quick
// window of the editor's size in a program of its own, from the launch the
// script noted to its first frameSwapped, printed in milliseconds.
//
//   bare_window_job LAUNCH_NS   (the realtime clock in nanoseconds just before the launch)
//   bare_window_job             the window only, until the program is ended
//                               (timed from outside by launch_watch)

#include <cstdio>
#include <string>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include "first_frame.hpp"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: bare_window_job [LAUNCH_NS]\n");
    return 2;
  }
  const long long launch_ns = argc == 2 ? std::stoll(argv[1]) : 0;
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData("import QtQuick\nWindow { width: 1280; height: 800; visible: true; color: \"#1e1e1e\" }\n");
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().front());
  if (launch_ns != 0) tarvane::bench::exit_on_first_frame(window, launch_ns);
  return QGuiApplication::exec();
}
