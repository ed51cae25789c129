#include "tarvane/engine/footage_format.hpp"

#include <cmath>
#include <limits>

#include "tarvane/engine/canvas.hpp"
#include "tarvane/engine/timeline_rates.hpp"
#include "tarvane/models/frame_rate_change.hpp"

namespace tarvane::engine {

std::optional<models::Rational> nearest_timeline_rate(models::Rational footage) {
  if (!footage.is_valid()) return std::nullopt;
  const double fps = static_cast<double>(footage.num) / static_cast<double>(footage.den);
  std::optional<models::Rational> nearest;
  double best = std::numeric_limits<double>::infinity();
  for (const models::Rational rate : kTimelineRates) {
    const double distance =
        std::abs(std::log(fps * static_cast<double>(rate.den) / static_cast<double>(rate.num)));
    if (distance < best) {
      best = distance;
      nearest = rate;
    }
  }
  return nearest;
}

std::optional<FootageFormat> footage_format_due(const models::Project& project, models::TrackId track,
                                                models::MediaId media) {
  const models::Track* target = project.timeline.track(track);
  const models::MediaSource* source = project.media(media);
  if (target == nullptr || target->kind != models::TrackKind::Video || source == nullptr || !is_video(*source)) {
    return std::nullopt;
  }
  if (holds_video(project)) {
    if (project.timeline.canvas.has_size()) return std::nullopt;
    FootageFormat format{project.timeline.frame_rate, project.timeline.canvas};
    const Size shown = footage_frame(project);
    format.canvas.width = shown.width;
    format.canvas.height = shown.height;
    return format;
  }
  return first_video_format(project, *source);
}

std::optional<FootageFormat> first_video_format(const models::Project& project, const models::MediaSource& source) {
  FootageFormat format{project.timeline.frame_rate, project.timeline.canvas};
  if (auto rate = nearest_timeline_rate(source.frame_rate)) format.rate = *rate;
  if (format.canvas.aspect == models::CanvasAspect::Auto || !format.canvas.has_size()) {
    const Size frame = video_frame(source);
    format.canvas.width = frame.width;
    format.canvas.height = frame.height;
  }
  if (format.rate == project.timeline.frame_rate && format.canvas == project.timeline.canvas) return std::nullopt;
  return format;
}

EngineResult<void> apply_footage_format(models::Project& project, const FootageFormat& format,
                                        models::RationalTime& at) {
  const models::Rational from = project.timeline.frame_rate;
  if (auto ok = lift(models::change_frame_rate(project.timeline, format.rate)); !ok) return ok;
  project.timeline.canvas = format.canvas;
  if (at.rate == from) at = models::RationalTime{models::rescale_ticks(at.value, from, format.rate), format.rate};
  return {};
}

}  // namespace tarvane::engine
