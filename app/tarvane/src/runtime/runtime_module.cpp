// The runtime module's one entry point, which the editor looks up after
// loading it.

#include "runtime/runtime.hpp"

extern "C" __attribute__((visibility("default"))) const tarvane::runtime::Runtime* tarvane_runtime_entry() {
  return &tarvane::runtime::linked();
}
