// The runtime for programs that link its bodies in (the tests): there from
// the start, nothing to load.

#include "runtime/runtime.hpp"

namespace tarvane::runtime {

std::expected<const Runtime*, std::string> get() { return &linked(); }

void release() {}

void wait_released() {}

std::unique_ptr<workers::audio::OutputBackend> audio_facility() { return workers::audio::system_backend(); }

}  // namespace tarvane::runtime
