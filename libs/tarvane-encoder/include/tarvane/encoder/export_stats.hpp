#pragma once

#include <cstdint>

namespace tarvane::encoder {

// What a finished export wrote.
struct ExportStats {
  std::uint64_t frames = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const ExportStats&, const ExportStats&) = default;
};

}  // namespace tarvane::encoder
