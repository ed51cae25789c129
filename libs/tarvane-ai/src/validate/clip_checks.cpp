/*
 * Checks and lookups that edit lowerings run on numbers, clips and tracks before they build an
 * action. A check returns the value in the form the action needs, or a sentence that names the
 * clip or field and what was refused. Nothing here changes the project. Returned pointers refer to
 * objects inside it or the clip or track passed in, so they must not be kept across a change to
 * it.
 */
#include "tarvane/ai/validate/clip_checks.hpp"

#include <fmt/format.h>

#include <cmath>
#include <numeric>

#include "tarvane/ai/validate/number_text.hpp"
#include "tarvane/ai/validate/shared_checks.hpp"

namespace tarvane::ai::validate {

// Rounds to hundredths and reduces the fraction: 1.5 becomes 150/100, the gcd is 50, and the
// result is 3/2. The range check comes first because it refuses NaN and keeps `n` between 5 and
// 10000, which the cast needs.
Checked<models::Rational> check_speed(double speed) {
  if (!(std::isfinite(speed) && speed >= 0.05 && speed <= 100.0)) {
    return std::unexpected(
        fmt::format("speed must be between 0.05 and 100 (got {})", plain_number(speed)));
  }
  const auto n = static_cast<std::int32_t>(std::round(speed * 100.0));
  std::int32_t g = std::gcd(n, 100);
  if (g < 2) g = 1;
  return models::Rational{n / g, 100 / g};
}

// Null when the timeline has no track for the clip, so callers test it before use.
const models::Track* track_of(const models::Project& project, const models::Clip& clip) {
  auto id = project.timeline.track_of_clip(clip.id);
  return id ? project.timeline.track(*id) : nullptr;
}

std::int64_t duration_ticks(const models::Clip& clip) { return clip.timeline.duration.value; }

// `at` is a position on the timeline, not an offset into the clip. The end is exclusive and the
// test runs on ticks: for a clip from tick 100 to tick 150, 149 passes and 150 is refused.
Checked<models::RationalTime> keyframe_time(const models::Clip& clip, double at,
                                            models::Rational rate) {
  auto t = seconds_to_time("at", at, rate);
  if (!t) return t;
  const std::int64_t start = clip.timeline.start.value;
  const std::int64_t end = clip.timeline.end_value();
  if (t->value < start || t->value >= end) {
    return std::unexpected(fmt::format("keyframe position {}s is outside clip {} ({}s to {}s)",
                                       fixed3(at), clip.id.value,
                                       fixed3(models::ticks_to_seconds(start, rate)),
                                       fixed3(models::ticks_to_seconds(end, rate))));
  }
  return t;
}

// A missing value keeps `current` without checking it; 0 is allowed and 1 is not, as it would crop
// everything away.
Checked<float> crop_fraction(std::string_view edge, std::optional<double> value, float current) {
  if (!value) return current;
  if (!(std::isfinite(*value) && *value >= 0.0 && *value < 1.0)) {
    return std::unexpected(
        fmt::format("{} must be a fraction between 0 and 1 (got {})", edge, plain_number(*value)));
  }
  return to_f32(*value);
}

// Turns four edge amounts into an origin and a size: left 0.1 and right 0.2 give x 0.1 and width
// 0.7. Edges that pass crop_fraction one by one can still overlap, as left 0.6 and right 0.5 leave
// a width of -0.1, hence the check on the whole rectangle.
Checked<models::CropRect> check_crop(float left, float top, float right, float bottom) {
  const models::CropRect crop{left, top, 1.0f - left - right, 1.0f - top - bottom};
  if (crop.validate()) return crop;
  return std::unexpected(
      fmt::format("crop leaves no visible frame: left {} + right {} and top {} + bottom {} must "
                  "each keep at least 1% of the "
                  "frame",
                  plain_number_f32(left), plain_number_f32(right), plain_number_f32(top),
                  plain_number_f32(bottom)));
}

// A missing field returns the current ticks unchecked. A fade may be exactly as long as the clip,
// but not a tick longer.
Checked<models::RationalTime> fade_time(std::string_view field, std::optional<double> seconds,
                                        const models::Clip& clip, std::int64_t current_ticks,
                                        models::Rational rate) {
  if (!seconds) return models::RationalTime{current_ticks, rate};
  if (auto ok = check_not_negative(field, *seconds); !ok) return std::unexpected(ok.error());
  auto t = seconds_to_time(field, *seconds, rate);
  if (!t) return t;
  if (t->value > duration_ticks(clip)) {
    return std::unexpected(
        fmt::format("{} of {}s is longer than clip {} ({}s)", field, plain_number(*seconds),
                    clip.id.value, fixed3(models::ticks_to_seconds(duration_ticks(clip), rate))));
  }
  return t;
}

Checked<void> check_visual_lane(const models::Track& track, const models::Clip& clip,
                                std::string_view what) {
  if (track.kind != models::TrackKind::Audio) return {};
  return std::unexpected(fmt::format("clip {} is on an audio lane; {}", clip.id.value, what));
}

// Asks for an exact match in ticks: a gap or an overlap of one tick does not count as butting.
bool has_butting_clip(const models::Track& track, const models::Clip& clip) {
  const std::int64_t end = clip.timeline.end_value();
  for (const auto& [id, other] : track.clips) {
    if (id != clip.id && other.timeline.start.value == end) return true;
  }
  return false;
}

Checked<const models::Transition*> check_right_transition(const models::Track& track,
                                                          const models::Clip& clip) {
  if (const models::Transition* t = track.transition_after(clip.id)) return t;
  return std::unexpected(fmt::format("clip {} has no transition at its right cut", clip.id.value));
}

Checked<const models::EffectInstance*> check_effect_index(const models::Clip& clip,
                                                          std::uint32_t index) {
  // Indexes start at 0 and are unsigned, so one bound is enough: a chain of 2 accepts 0 and 1.
  if (index < clip.effects.size()) return &clip.effects[index];
  return std::unexpected(fmt::format("clip {} has no effect at index {} ({} on the chain)",
                                     clip.id.value, index, clip.effects.size()));
}

// Turns a name into its position in `def.params`, which is how the engine action refers to a
// parameter.
Checked<std::size_t> param_index(const models::EffectDef& def, std::string_view name) {
  for (std::size_t i = 0; i < def.params.size(); ++i) {
    if (def.params[i].id == name) return i;
  }
  return std::unexpected(unknown_param_error(def.params, def.id, name));
}

std::optional<models::ClipId> linked_audio_companion(const models::Project& project,
                                                     const models::Clip& clip) {
  // Without this, two clips that both lack a link would compare equal below and pass for
  // companions.
  if (!clip.link) return std::nullopt;
  for (models::TrackId tid : project.timeline.order) {
    const models::Track* track = project.timeline.track(tid);
    if (track == nullptr || track->kind != models::TrackKind::Audio) continue;
    for (const auto& [id, other] : track->clips) {
      if (id != clip.id && other.link == clip.link) return id;
    }
  }
  return std::nullopt;
}

Checked<void> check_media_clip(const models::Clip& clip, std::string_view tool) {
  if (clip.is_media()) return {};
  return std::unexpected(fmt::format(
      "clip {} is a generated clip; {} only works on media clips (footage with a source file)",
      clip.id.value, tool));
}

// Tells two refusals apart: when a linked clip on an audio lane carries the sound, the message
// names that clip so the caller can repeat the request on it; otherwise nothing can be heard.
Checked<void> check_audible(const models::Project& project, const models::Clip& clip,
                            std::string_view tool, std::string_view nothing_to) {
  if (project.timeline.clip_audio_active(clip.id)) return {};
  if (auto companion = linked_audio_companion(project, clip)) {
    return std::unexpected(
        fmt::format("clip {} is not on an audio lane; its audio plays through linked clip {} "
                    "\u2014 call {} on clip {} instead",
                    clip.id.value, companion->value, tool, companion->value));
  }
  return std::unexpected(
      fmt::format("clip {} is not on an audio lane and has no linked audio companion; there is "
                  "nothing audible to {}",
                  clip.id.value, nothing_to));
}

}  // namespace tarvane::ai::validate
