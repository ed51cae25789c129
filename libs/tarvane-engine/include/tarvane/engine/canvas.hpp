#pragma once
// Canvas and preview sizes.

#include <cstdint>
#include <optional>
#include <utility>

#include "tarvane/models/project.hpp"

namespace tarvane::engine {

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The frame the canvas aspect shapes: the size the canvas keeps (the first
// video's, or the one the user chose). A project from before the canvas kept
// a size has the largest media width and height on Video tracks (still images
// and missing media don't count); 1920x1080 without any.
[[nodiscard]] Size footage_frame(const models::Project& project);

// The footage frame shaped by the canvas aspect, rounded up to even sides.
// Saturates rather than overflowing for absurd media sizes.
[[nodiscard]] Size canvas_size(const models::Project& project);

// A file with moving pictures (not a still, not sound alone).
[[nodiscard]] bool is_video(const models::MediaSource& media);
// The media's own size (canvas_size rounds the shaped frame up to even).
[[nodiscard]] Size video_frame(const models::MediaSource& media);
// Whether any Video track holds a clip of a video.
[[nodiscard]] bool holds_video(const models::Project& project);
// The video that starts first on the Video tracks (the earlier track on a
// tie); none without one.
[[nodiscard]] const models::MediaSource* first_video(const models::Project& project);
// That video's frame.
[[nodiscard]] std::optional<Size> first_video_frame(const models::Project& project);

// At most 720 pixels high, both sides even: 1920x1080 -> 1280x720,
// 1080x1920 -> 406x720, 853x479 -> 854x480.
[[nodiscard]] Size preview_size(Size canvas);

}  // namespace tarvane::engine
