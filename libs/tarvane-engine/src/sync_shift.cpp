#include "sync_shift.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "export_audio.hpp"
#include "tarvane/models/source_rate.hpp"

namespace tarvane::engine::action::edit {
namespace {

using models::ModelError;

// Moves the clip by `delta` ticks; where it would start before 0 its head is
// trimmed away first, so what stays of it is heard at the same instant.
std::expected<void, ModelError> shift_by_frames(models::Project& p, models::ClipId id,
                                                std::int64_t delta) {
  const auto track = p.timeline.track_of_clip(id);
  const models::Clip* clip = p.clip(id);
  if (!track || clip == nullptr) return std::unexpected(ModelError::unknown_clip(id));
  const models::TimeRange span = clip->timeline;
  const std::int64_t start = span.start.value + delta;
  if (start < 0) {
    const std::int64_t cut = -start;
    if (cut >= span.duration.value) {
      return std::unexpected(ModelError::invalid_parameter(
          fmt::format("ClipId#{} would lie wholly before the timeline's start", id.value)));
    }
    const models::TimeRange kept{
        models::RationalTime{span.start.value + cut, span.start.rate},
        models::RationalTime{span.duration.value - cut, span.duration.rate}};
    if (auto ok = p.trim_clip(id, kept); !ok) return ok;
  }
  return p.move_clip(id, *track,
                     models::RationalTime{std::max<std::int64_t>(start, 0), span.start.rate});
}

// The rate the clip's source is counted at to start between two frames: one
// that holds every tick it has, every frame of the timeline and every sample
// of the mix. None for a clip whose source cannot move by less than a frame
// alone (its pictures or sound would no longer run as the clip shows them).
std::optional<models::Rational> fine_rate(const models::Project& p, const models::Clip& clip) {
  const auto* media = clip.content.media();
  const models::MediaSource* file = media != nullptr ? p.media(media->media) : nullptr;
  if (file == nullptr || file->is_image || clip.multicam || clip.reversed || !clip.has_no_ramp() ||
      clip.speed.num != clip.speed.den) {
    return std::nullopt;
  }
  constexpr models::Rational kOwnSpeed{1, 1};
  const auto framed =
      models::exact_source_rate(media->source.start.rate, p.timeline.frame_rate, kOwnSpeed);
  if (!framed) return std::nullopt;
  return models::exact_source_rate(
      *framed, models::Rational{static_cast<std::int32_t>(kExportSampleRate), 1}, kOwnSpeed);
}

// floor(a / b) for b > 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}

}  // namespace

std::expected<void, ModelError> shift_clip_by(models::Project& p, models::ClipId id,
                                              double seconds) {
  const models::Clip* clip = p.clip(id);
  if (clip == nullptr) return std::unexpected(ModelError::unknown_clip(id));
  const models::Rational rate = p.timeline.frame_rate;
  const std::int64_t start = clip->timeline.start.value;
  const auto fine = fine_rate(p, *clip);
  if (!fine) return shift_by_frames(p, id, models::seconds_to_ticks(seconds, rate));

  models::Clip exact = *clip;
  models::count_source_at(exact, *fine);
  models::ClipSource::Media& media = *exact.content.media();
  const models::MediaSource& file = *p.media(media.media);
  // Ticks of the fine rate in a frame and in a sample, whole by its choice.
  const std::int64_t frame = static_cast<std::int64_t>(fine->num) * rate.den /
                             (static_cast<std::int64_t>(fine->den) * rate.num);
  const std::int64_t sample =
      fine->num / (static_cast<std::int64_t>(fine->den) * kExportSampleRate);
  // Where the clip's first moment is to be heard, in ticks of the fine rate.
  const std::int64_t target = start * frame + std::llround(seconds * fine->num / fine->den);
  // The frame at or before it, and how far past that frame it lies.
  const std::int64_t before = floor_div(target, frame);
  const std::int64_t past = target - before * frame;
  const std::int64_t head = media.source.start.value;
  // Starting at frame f, the clip plays its source from head + f × frame -
  // target: from earlier in its file at `before`, later at the frame after.
  std::int64_t at = before + 1;
  std::int64_t slip = frame - past;
  if (past == 0) {
    at = before;
    slip = 0;
  } else if (2 * past < frame && past <= head) {
    at = before;
    slip = -past;
  } else if (2 * past < frame && 2 * past <= sample) {
    // Less than half a sample off at the nearest frame: in step already.
    at = before;
    slip = 0;
  } else if (2 * past >= frame && 2 * (frame - past) <= sample) {
    slip = 0;
  }
  if (slip != 0) {
    const std::int64_t file_end =
        models::rescale_ticks(file.duration.value, file.duration.rate, *fine);
    const std::int64_t first = head + slip;
    const std::int64_t length = std::min(media.source.duration.value, file_end - first);
    // A clip that ends less than a frame before its file's end cannot start
    // later in it: it moves by whole frames alone.
    if (length < 1) return shift_by_frames(p, id, models::seconds_to_ticks(seconds, rate));
    media.source = models::TimeRange{{first, *fine}, {length, *fine}};
    models::Clip* live = p.clip_mut(id);
    live->content = exact.content;
    live->beats = exact.beats;
  }
  return shift_by_frames(p, id, at - start);
}

}  // namespace tarvane::engine::action::edit
