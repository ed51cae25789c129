// The editor's QML modules registered ahead, beside the QML engine's set-up.

#include "shell/qml_types_ahead.hpp"

#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"

// Generated with each module (qt_add_qml_module), kept by every program that
// links the module; the programs that start the editor as run_app does link
// both.
void qml_register_types_Tarvane_Globals();
void qml_register_types_Tarvane();

namespace tarvane::shell {

std::jthread start_registering_qml_types() {
  auto thread = support::start_named_thread("tarvane-qml-types", [] {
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
