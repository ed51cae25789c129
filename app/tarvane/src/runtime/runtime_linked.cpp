// The runtime for programs that link its bodies in (the tests): there from
// the start, nothing to load.

#include "runtime/runtime.hpp"

namespace tarvane::runtime {

std::expected<const Runtime*, std::string> get() { return &linked(); }

void release() {}

}  // namespace tarvane::runtime
