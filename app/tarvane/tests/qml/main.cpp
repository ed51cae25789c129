// The Qt Quick Test runner of the QML components. Each test file gets a
// fresh set of globals with the shell's pure helpers installed (snapping,
// selection, timecode, ruler, viewer geometry), and no command handlers:
// a command callback only emits `invoked`, which tests watch with SignalSpy.

#include <memory>
#include <vector>

#include <QQmlEngine>
#include <QtQuickTest>

#include "globals/globals.hpp"
#include "shell/app.hpp"
#include "shell/image_provider.hpp"

class Setup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    tarvane::shell::install_image_provider(*engine);
    // Earlier files' globals stay alive until the runner ends: their engine
    // may still be tearing down.
    auto& g = *globals_.emplace_back(std::make_unique<tarvane::globals::Globals>());
    tarvane::shell::install_pure_handlers(g);
    tarvane::globals::register_for_qml(g);
  }

 private:
  std::vector<std::unique_ptr<tarvane::globals::Globals>> globals_;
};

QUICK_TEST_MAIN_WITH_SETUP(tarvane_qml, Setup)

#include "main.moc"
