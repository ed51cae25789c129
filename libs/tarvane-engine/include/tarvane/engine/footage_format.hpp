#pragma once
// The timeline's format taken from its first video.

#include <optional>

#include "tarvane/engine/engine_error.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::engine {

// What placing `media` on `track` makes the timeline take on: when it is the
// first video on the Video tracks, the timeline's rate becomes the nearest
// timeline rate of the video's and, with the canvas on Auto (or without a
// size yet), the canvas size becomes the video's frame. A project from before
// the canvas kept its size takes the size it shows now at its first placing,
// so a later, larger clip does not grow it. None when nothing changes.
struct FootageFormat {
  models::Rational rate;
  models::CanvasSettings canvas;
};
[[nodiscard]] std::optional<FootageFormat> footage_format_due(const models::Project& project, models::TrackId track,
                                                              models::MediaId media);
// What the timeline takes on when `source`, a video, is the first on its
// Video tracks (wherever it comes from: a drop, or a paste of pictures cut
// in another project). None when nothing changes.
[[nodiscard]] std::optional<FootageFormat> first_video_format(const models::Project& project,
                                                              const models::MediaSource& source);

// Sets the rate (moving every clip, see change_frame_rate) and the canvas.
// `at`, a time at the old rate, moves to the new one. Nothing changes on a
// failure.
[[nodiscard]] EngineResult<void> apply_footage_format(models::Project& project, const FootageFormat& format,
                                                      models::RationalTime& at);

}  // namespace tarvane::engine
