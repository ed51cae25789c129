// The QML modules of the window's first frame registered ahead, beside the QML engine's set-up.

#include "shell/qml_types_ahead.hpp"

#include <QString>
#include <private/qqmlmetatype_p.h>

#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"

// Generated with each module (qt_add_qml_module), kept by every program that
// links the module; the programs that start the editor as run_app does link
// both. QtQuick's is Qt's own, exported by its library.
void qml_register_types_Tarvane_Globals();
void qml_register_types_Tarvane();
void qml_register_types_QtQuick();

namespace tarvane::shell {
namespace {

// What the loader calls for QtQuick on its first import once its types are in.
void already_registered() {}

}  // namespace

std::jthread start_registering_qml_types() {
  auto thread = support::start_named_thread("tarvane-qml-types", [] {
    // The loader registers QtQuick on every first import of it in a program,
    // through the function its library left with the type registry: swapped
    // for one that does nothing, the import finds the types and registers
    // them no second time.
    qml_register_types_QtQuick();
    const QString quick = QStringLiteral("QtQuick");
    QQmlMetaType::qmlRemoveModuleRegistration(quick);
    QQmlMetaType::qmlInsertModuleRegistration(quick, &already_registered);
    // The components' module imports the globals' one.
    qml_register_types_Tarvane_Globals();
    qml_register_types_Tarvane();
  });
  if (!thread) {
    support::logger("tarvane_ui")->warn("QML types not registered ahead: {}", thread.error());
    return {};
  }
  return std::move(*thread);
}

}  // namespace tarvane::shell
