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
  // A part of the timeline, in seconds from its start: the output frames from
  // the one nearest `from_seconds` up to (not with) the one nearest
  // `to_seconds`. Absent: from the start, to the end. A part is written as a
  // piece that joins the pieces beside it without a seam: its first picture
  // is a keyframe, and its sound runs a little past both ends, on the grid of
  // sound frames the whole export has, for the join to cut on.
  std::optional<double> from_seconds;
  std::optional<double> to_seconds;
  // A file already at the destination is replaced only when this program
  // exported it (encoder/movie_note.hpp), else refused: for the command line,
  // which has no one to ask, where the window's dialog asks before.
  bool replace_only_own_movies = false;
};

// Called with (frames done, frames total); answers true to go on, false to cancel.
using ExportProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

}  // namespace tarvane::engine
