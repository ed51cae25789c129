#pragma once
// Shared helpers of the wire tests.

#include <ostream>

#include "tarvane/ai/wire/wire_edit.hpp"

namespace tarvane::ai::wire {

// gtest names the alternative instead of dumping bytes.
inline void PrintTo(const WireEdit& edit, std::ostream* out) {
  *out << "WireEdit{" << edit.tool_name() << "}";
}

}  // namespace tarvane::ai::wire
