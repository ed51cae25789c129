#pragma once
// What the user chooses for an export, and how the export reports progress.

#include <cstdint>
#include <functional>
#include <optional>

#include "tarvane/models/rational.hpp"

namespace tarvane::engine {

// The user's choices; an absent field falls back to the project.
struct ExportSettings {
  // The output's short side, as a resolution is named ("1080p" is 1920x1080
  // on a landscape canvas, 1080x1920 on a portrait one); the other side keeps
  // the canvas's shape. Absent: the canvas size.
  std::optional<std::uint32_t> short_side;
  std::optional<models::Rational> fps;  // absent: the timeline rate
  std::optional<std::uint8_t> crf;      // absent: 18
};

// Called with (frames done, frames total); answers true to go on, false to cancel.
using ExportProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

}  // namespace tarvane::engine
