// QtQuick and the editor's modules registered ahead of the QML engine, in a
// program of its own (the type registry is the process's): an engine then
// imports QtQuick with a version and without, and finds each of its types
// registered once.

#include <memory>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <private/qqmlmetatype_p.h>

#include "shell/qml_types_ahead.hpp"

namespace {

int quick_types() {
  int count = 0;
  for (const QQmlType& type : QQmlMetaType::qmlAllTypes()) {
    if (type.module() == QLatin1String("QtQuick")) ++count;
  }
  return count;
}

TEST(QmlTypesAhead, AnEngineImportsQtQuickRegisteredAheadAndRegistersItNoSecondTime) {
  tarvane::shell::start_registering_qml_types().join();
  const int ahead = quick_types();
  ASSERT_GT(ahead, 100);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  for (const char* source : {"import QtQuick\nRectangle { Text { text: \"a\" } }",
                             "import QtQuick 2.15\nItem { Image {} }",
                             "import QtQuick.Window\nimport Tarvane\nItem { TextLabel { text: \"b\" } }"}) {
    QQmlComponent component(&engine);
    component.setData(source, QUrl(QStringLiteral("file:///ahead.qml")));
    const std::unique_ptr<QObject> object(component.create());
    EXPECT_NE(object, nullptr) << source << "\n" << component.errorString().toStdString();
  }
  EXPECT_EQ(quick_types(), ahead);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
