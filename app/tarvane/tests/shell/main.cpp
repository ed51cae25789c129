#include <gtest/gtest.h>

#include <QApplication>
#include <QtQml/QQmlExtensionPlugin>

// The globals' QML module is linked in statically.
Q_IMPORT_QML_PLUGIN(Tarvane_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Tarvane_EditorPlugin)

// Qt-side tests need an application object (offscreen under scripts/test).
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
