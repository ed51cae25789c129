#pragma once
// The QML modules the window's first frame imports (Qt's QtQuick and the
// editor's own), registered on a thread of their own while the QML engine is
// set up.
//
// Left to the QML engine, its loading thread registers each module when a
// file first imports it, and the window's first frame waits for that thread:
// QtQuick alone is 14 M instructions. Registered ahead, the loader finds each
// module there and registers nothing again: a module whose qmldir names no
// plugin is registered on import only when no module of its name is yet, and
// QtQuick (whose qmldir names an optional plugin, its types being in the
// library the program links) through the function its library left with the
// type registry, which the thread swaps for one that does nothing. QtQml is
// left to the engine's set-up.
//
// Registration takes the QML type registry's own lock, as the engine's set-up
// does. The thread starts once the application object is built: beside its
// construction it took a processor from it on two cores. It is joined before
// the window's QML is loaded, so no loader ever sees a module registered in
// part. A program starts it at most once: a second registration would
// register every type again.

#include <thread>

namespace tarvane::shell {

// Starts the registration. Returns its thread (it ends on its own), or no
// thread when none could be started: the loader then registers the modules
// on import, as it would anyway.
[[nodiscard]] std::jthread start_registering_qml_types();

}  // namespace tarvane::shell
