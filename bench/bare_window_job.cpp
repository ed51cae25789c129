// The anchor of the start-up benchmark (bench/startup.sh): a bare Qt Quick
// window of the editor's size in a program of its own, from the launch the
// script noted to its first frameSwapped, printed in milliseconds.
//
//   bare_window_job LAUNCH_NS   (the realtime clock in nanoseconds just before the launch)

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_window_job LAUNCH_NS\n");
    return 2;
  }
  const long long launch_ns = std::stoll(argv[1]);
  QGuiApplication app(argc, argv);
  QQmlApplicationEngine engine;
  engine.loadData("import QtQuick\nWindow { width: 1280; height: 800; visible: true; color: \"#1e1e1e\" }\n");
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().front());
  QObject::connect(window, &QQuickWindow::frameSwapped, window, [launch_ns] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
    std::printf("%.1f\n", static_cast<double>(ns - launch_ns) / 1e6);
    std::fflush(stdout);
    std::_Exit(0);
  }, Qt::DirectConnection);
  return QGuiApplication::exec();
}
