// The editor's entry point: runs the editor and prints the error that stopped it.

#include <cstdio>

#include <QtQml/QQmlExtensionPlugin>

#include "shell/app.hpp"

// The QML modules are linked in statically.
Q_IMPORT_QML_PLUGIN(TarvanePlugin)
Q_IMPORT_QML_PLUGIN(Tarvane_GlobalsPlugin)

int main(int argc, char** argv) {
  const auto result = tarvane::shell::run_app(argc, argv);
  if (!result) {
    std::fprintf(stderr, "Error: %s\n", result.error().c_str());
    return 1;
  }
  return 0;
}
