#pragma once
// Process-wide identifier counters, shared by every engine of the process.
//
// Drawing is an atomic fetch-and-add: the value before the addition is the new
// identifier, the first of each kind is 1, and a value is consumed even when
// the operation that drew it fails afterwards. A thread that holds an
// IdForecast draws from the forecast instead (below).

#include <array>
#include <cstdint>

#include "tarvane/models/ids.hpp"

namespace tarvane::models {

struct Project;

[[nodiscard]] ClipId next_clip_id();
[[nodiscard]] std::uint64_t next_link_group();
[[nodiscard]] MediaId next_media_id();
[[nodiscard]] TrackId next_track_id();
[[nodiscard]] MarkerId next_marker_id();
[[nodiscard]] std::uint64_t next_project_id();

// Raises every counter past the largest identifier of its kind that the
// project holds (clips, link groups, media, tracks, markers, the project's own
// id), so that an identifier drawn later never collides with one read from a
// file. Counters only ever go up. persist::read_project calls it after every
// successful read; call it too whenever a project replaces or restores the
// live one. On a thread that holds an IdForecast it raises the forecast.
void raise_id_counters(const Project& project);

// While it lives, the identifiers drawn on the thread that made it are the
// ones the process-wide counters would hand out next, and the process-wide
// counters do not move: edits tried on a throw-away copy of the live project
// (the assistant's sandbox) name their new items as the live project will
// when the same edits are replayed there, as long as nothing else draws in
// between. Forecasts do not nest; the identifiers they hand out must never
// reach the live project.
class IdForecast {
 public:
  // Where the forecast's counters stand, to go back to after a failed edit.
  using Position = std::array<std::uint64_t, 6>;

  IdForecast();
  ~IdForecast();
  IdForecast(const IdForecast&) = delete;
  IdForecast& operator=(const IdForecast&) = delete;

  [[nodiscard]] Position position() const noexcept { return next_; }
  // Takes the counters back to `position`, then past every identifier that
  // `project` holds, so that an edit which failed after drawing leaves no
  // gap that its replay would not leave, and nothing it kept is drawn twice.
  void rewind(const Position& position, const Project& project);

 private:
  friend struct IdDraw;
  Position next_;
};

}  // namespace tarvane::models
