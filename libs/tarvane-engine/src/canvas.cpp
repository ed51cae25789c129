/*
 * Works out the frame size a project is drawn at, from its stored canvas settings and the clips on
 * its video tracks. canvas_size takes a base frame from footage_frame, reshapes it to the chosen
 * aspect around the shorter side and rounds both sides up to even numbers; preview_size shrinks a
 * canvas taller than 720. Separately, holds_video and first_video search the video tracks for
 * clips whose media is moving footage. Nothing here changes the project or keeps state between
 * calls.
 */
#include "tarvane/engine/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvane::engine {
namespace {

constexpr std::uint64_t kMaxSide = std::numeric_limits<std::uint32_t>::max() - 1;  // still even after rounding up

// Clamps before rounding, so the sum still fits in 32 bits: 405 becomes 406, 1280 stays as it is,
// and zero stays zero.
std::uint32_t even_up(std::uint64_t v) {
  v = std::min(v, kMaxSide);
  return static_cast<std::uint32_t>(v + (v % 2));
}

}  // namespace

bool is_video(const models::MediaSource& media) {
  return !media.is_image && media.width > 0 && media.height > 0;
}

Size video_frame(const models::MediaSource& media) { return {media.width, media.height}; }

bool holds_video(const models::Project& project) {
  for (const auto& [track_id, track] : project.timeline.tracks) {
    if (track.kind != models::TrackKind::Video) continue;
    for (const auto& [id, clip] : track.clips) {
      const auto* media_ref = clip.content.media();
      const models::MediaSource* media = media_ref != nullptr ? project.media(media_ref->media) : nullptr;
      if (media != nullptr && is_video(*media)) return true;
    }
  }
  return false;
}

// Takes the footage clip with the smallest start over the video tracks. On equal starts the strict
// comparison keeps the track that comes first in the timeline's order. Null means that no video
// track holds footage.
const models::MediaSource* first_video(const models::Project& project) {
  const models::MediaSource* found = nullptr;
  std::int64_t earliest = 0;
  for (const auto& track_id : project.timeline.order) {
    const models::Track* track = project.timeline.track(track_id);
    if (track == nullptr || track->kind != models::TrackKind::Video) continue;
    for (const models::Clip* clip : track->clips_sorted()) {
      const auto* media_ref = clip->content.media();
      const models::MediaSource* media = media_ref != nullptr ? project.media(media_ref->media) : nullptr;
      // Images and unresolved media are passed over, so a track that opens with a still can still
      // offer its first footage clip.
      if (media == nullptr || !is_video(*media)) continue;
      if (found == nullptr || clip->timeline.start.value < earliest) {
        found = media;
        earliest = clip->timeline.start.value;
      }
      break;  // the track's later clips start later
    }
  }
  return found;
}

std::optional<Size> first_video_frame(const models::Project& project) {
  if (const models::MediaSource* media = first_video(project)) return video_frame(*media);
  return std::nullopt;
}

Size footage_frame(const models::Project& project) {
  const models::CanvasSettings& canvas = project.timeline.canvas;
  if (canvas.has_size()) return {canvas.width, canvas.height};
  // A project from before the canvas kept its size: the largest footage.
  // No clip can show more than the pool's largest, so the look ends once
  // that is found (at the first clip of a project of one size of footage).
  std::uint64_t most_w = 0, most_h = 0;
  for (const auto& [id, media] : project.media_pool) {
    if (media.is_image) continue;
    // Width and height are maximised separately, so the pair may match no single source: 1920x1080
    // and 1080x1920 together give 1920x1920.
    most_w = std::max<std::uint64_t>(most_w, media.width);
    most_h = std::max<std::uint64_t>(most_h, media.height);
  }
  std::uint64_t w = 0, h = 0;
  for (const auto& track_id : project.timeline.order) {
    const models::Track* track = project.timeline.track(track_id);
    if (track == nullptr || track->kind != models::TrackKind::Video) continue;
    for (const auto& [id, clip] : track->clips) {
      const auto* media_ref = clip.content.media();
      if (media_ref == nullptr) continue;
      const models::MediaSource* media = project.media(media_ref->media);
      if (media == nullptr || media->is_image) continue;
      w = std::max<std::uint64_t>(w, media->width);
      h = std::max<std::uint64_t>(h, media->height);
      if (w == most_w && h == most_h) break;
    }
    if (w == most_w && h == most_h && w > 0) break;
  }
  // Reached with a zero side when no clip on a video track refers to media with a picture size, as
  // in an empty project.
  if (w == 0 || h == 0) return {1920, 1080};
  return {static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
}

Size canvas_size(const models::Project& project) {
  const Size frame = footage_frame(project);
  const std::uint64_t w = frame.width, h = frame.height;
  const std::uint64_t m = std::min(w, h);
  std::uint64_t cw = w, ch = h;
  switch (project.timeline.canvas.aspect) {
    case models::CanvasAspect::Auto: break;
    // Multiplying before dividing keeps the fraction, and 64 bits leave room for the product. From
    // a 1920x1080 frame m is 1080, so Vertical gives 1080x1920, Portrait 1080x1350 and Cinematic
    // 2520x1080.
    case models::CanvasAspect::Wide: cw = m * 16 / 9; ch = m; break;
    case models::CanvasAspect::Vertical: cw = m; ch = m * 16 / 9; break;
    case models::CanvasAspect::Square: cw = m; ch = m; break;
    case models::CanvasAspect::Portrait: cw = m; ch = m * 5 / 4; break;
    case models::CanvasAspect::Cinematic: cw = m * 21 / 9; ch = m; break;
  }
  return {even_up(cw), even_up(ch)};
}

Size preview_size(Size canvas) {
  if (canvas.height <= 720) return {even_up(canvas.width), even_up(canvas.height)};
  // A 1080x1920 canvas gives 405 here, which even_up makes 406, so the preview is 406x720. The
  // floor of 2 below keeps a very narrow canvas from ending up with no width.
  const double scaled = 720.0 / static_cast<double>(canvas.height) * static_cast<double>(canvas.width);
  const double rounded = std::round(scaled);  // halves away from zero
  const auto width = static_cast<std::uint64_t>(std::max(rounded, 2.0));
  return {even_up(width), 720};
}

}  // namespace tarvane::engine
