#pragma once
// Process-wide identifier counters, shared by every engine of the process.
//
// Drawing is an atomic fetch-and-add: the value before the addition is the new
// identifier, the first of each kind is 1, and a value is consumed even when
// the operation that drew it fails afterwards.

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
// live one.
void raise_id_counters(const Project& project);

}  // namespace tarvane::models
