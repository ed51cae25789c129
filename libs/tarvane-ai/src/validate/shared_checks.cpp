/*
 * Checks the times, ids, locks and track kinds an edit refers to, and converts wire enumerations
 * and generators to their model forms. A failed check returns the message as the error of a
 * Checked result, and the callers here pass it up unchanged. Times go from seconds to ticks
 * through seconds_to_time, which the range builders call after their sign checks. The
 * find_editable functions build on the plain lookups, so a missing id is reported before a lock.
 * Nothing here modifies the project.
 */
#include "tarvane/ai/validate/shared_checks.hpp"

#include <fmt/format.h>

#include <cmath>
#include <vector>

#include "tarvane/ai/validate/number_text.hpp"
#include "tarvane/models/ripple_partners.hpp"
#include "tarvane/support/try.hpp"

namespace tarvane::ai::validate {

namespace {

// 2^53: beyond it a double no longer holds every whole number.
constexpr double kMaxExactTicks = 9007199254740992.0;

// Ids come out in the map's own iteration order; join_ids sorts them before they are shown.
template <class Map>
std::vector<std::uint64_t> keys_of(const Map& map) {
  std::vector<std::uint64_t> ids;
  ids.reserve(map.size());
  for (const auto& [id, value] : map) ids.push_back(id.value);
  return ids;
}

}  // namespace

std::string_view kind_name(models::TrackKind kind) {
  switch (kind) {
    case models::TrackKind::Video:
      return "video";
    case models::TrackKind::Audio:
      return "audio";
    case models::TrackKind::Text:
      return "text";
    case models::TrackKind::Sticker:
      return "sticker";
    case models::TrackKind::Effect:
      return "effect";
    case models::TrackKind::Filter:
      return "filter";
    case models::TrackKind::Adjustment:
      return "adjustment";
  }
  return "video";
}

// Effect, Filter and Adjustment are never results here, although kind_name and content_fits_track
// handle them.
models::TrackKind to_track_kind(wire::WireTrackKind kind) {
  switch (kind) {
    case wire::WireTrackKind::Video:
      return models::TrackKind::Video;
    case wire::WireTrackKind::Audio:
      return models::TrackKind::Audio;
    case wire::WireTrackKind::Text:
      return models::TrackKind::Text;
    case wire::WireTrackKind::Sticker:
      return models::TrackKind::Sticker;
  }
  return models::TrackKind::Video;
}

// The cast maps by position, so a colour inserted into only one enumeration would shift the later
// ones without a compile error.
models::MarkerColor to_marker_color(wire::WireMarkerColor color) {
  // Both enumerations list the palette in the same order.
  return static_cast<models::MarkerColor>(static_cast<std::uint8_t>(color));
}

models::CanvasAspect to_canvas_aspect(wire::WireCanvasAspect aspect) {
  switch (aspect) {
    case wire::WireCanvasAspect::Auto:
      return models::CanvasAspect::Auto;
    case wire::WireCanvasAspect::Ratio16x9:
      return models::CanvasAspect::Wide;
    case wire::WireCanvasAspect::Ratio9x16:
      return models::CanvasAspect::Vertical;
    case wire::WireCanvasAspect::Ratio1x1:
      return models::CanvasAspect::Square;
    case wire::WireCanvasAspect::Ratio4x5:
      return models::CanvasAspect::Portrait;
    case wire::WireCanvasAspect::Ratio21x9:
      return models::CanvasAspect::Cinematic;
  }
  return models::CanvasAspect::Auto;
}

// The field name serves only the error text. The product computed here is just a range test, and
// the tick count itself comes from seconds_to_ticks: 2.5s at 30/1 tests 75 against the limit and
// then converts.
Checked<models::RationalTime> seconds_to_time(std::string_view field, double seconds,
                                              models::Rational rate) {
  if (!std::isfinite(seconds))
    return std::unexpected(fmt::format("{} must be a finite number", field));
  // A zero denominator gives infinity, or NaN when the seconds are zero too, and the test below
  // refuses both.
  const double x = seconds * static_cast<double>(rate.num) / static_cast<double>(rate.den);
  // Written so that a NaN (a project rate of 0/0) is refused too rather than rounded.
  if (!(std::abs(x) <= kMaxExactTicks)) {
    return std::unexpected(fmt::format("{} of {}s is out of range", field, plain_number(seconds)));
  }
  return models::RationalTime{models::seconds_to_ticks(seconds, rate), rate};
}

// NaN passes, because comparing it with zero is false; seconds_to_time refuses it later, so this
// check does not replace that one.
Checked<void> check_not_negative(std::string_view field, double seconds) {
  if (seconds < 0.0) {
    return std::unexpected(
        fmt::format("{} must not be negative (got {}s)", field, plain_number(seconds)));
  }
  return {};
}

// The sign checks run first, so a negative start is named as such even when it is also out of
// range. NaN slips past both comparisons and is caught by the conversions.
Checked<models::TimeRange> time_range(double start, double duration, models::Rational rate) {
  if (auto ok = check_not_negative("start", start); !ok) return std::unexpected(ok.error());
  if (duration <= 0.0) {
    return std::unexpected(
        fmt::format("duration must be positive (got {}s)", plain_number(duration)));
  }
  auto s = seconds_to_time("start", start, rate);
  if (!s) return std::unexpected(s.error());
  auto d = seconds_to_time("duration", duration, rate);
  if (!d) return std::unexpected(d.error());
  // A positive duration can still come to zero ticks, as 0.001s at 30/1 is only 0.03 of a tick.
  // One tick keeps the range from being empty.
  if (d->value == 0) d->value = 1;
  return models::TimeRange{*s, *d};
}

// Two rates are in play: the source range is counted in ticks of the media's frame rate, the
// position in ticks of the timeline's. Mixing them would compare unlike units against the media
// length.
Checked<SourcePlacement> check_source_range(const models::MediaSource& media,
                                            std::string_view position_field, double source_start,
                                            double source_duration, double position,
                                            models::Rational timeline_rate) {
  if (auto ok = check_not_negative("source_start", source_start); !ok)
    return std::unexpected(ok.error());
  if (source_duration <= 0.0) {
    return std::unexpected(
        fmt::format("source_duration must be positive (got {}s)", plain_number(source_duration)));
  }
  if (auto ok = check_not_negative(position_field, position); !ok)
    return std::unexpected(ok.error());
  const models::Rational r = media.frame_rate;
  auto start = seconds_to_time("source_start", source_start, r);
  if (!start) return std::unexpected(start.error());
  auto duration = seconds_to_time("source_duration", source_duration, r);
  if (!duration) return std::unexpected(duration.error());
  // Raised before the bounds test so that the added tick is counted: in a media of 300 ticks, a
  // tiny range at tick 300 becomes 300 + 1 and is refused, while 299 + 1 just fits.
  if (duration->value == 0) duration->value = 1;
  // Both are at most 2^53, so the sum cannot overflow.
  if (media.duration.value < start->value + duration->value) {
    return std::unexpected(fmt::format("source range {}s + {}s exceeds media {} which is {}s long",
                                       fixed3(source_start), fixed3(source_duration),
                                       media.id.value,
                                       fixed3(models::ticks_to_seconds(media.duration.value, r))));
  }
  auto at = seconds_to_time(position_field, position, timeline_rate);
  if (!at) return std::unexpected(at.error());
  return SourcePlacement{models::TimeRange{*start, *duration}, *at};
}

// The pointer comes from the project's own lookup, with no copy of the clip made here. On a miss
// the message lists the ids that do exist.
Checked<const models::Clip*> find_clip(const models::Project& project, std::uint64_t id) {
  if (const models::Clip* clip = project.clip(models::ClipId{id})) return clip;
  return std::unexpected(fmt::format("clip {} does not exist; clips on the timeline: {}", id,
                                     join_ids(keys_of(project.timeline.clip_index))));
}

Checked<const models::Track*> find_track(const models::Project& project, std::uint64_t id) {
  if (const models::Track* track = project.timeline.track(models::TrackId{id})) return track;
  return std::unexpected(fmt::format("track {} does not exist; tracks on the timeline: {}", id,
                                     join_ids(keys_of(project.timeline.tracks))));
}

Checked<const models::MediaSource*> find_media(const models::Project& project, std::uint64_t id) {
  if (const models::MediaSource* media = project.media(models::MediaId{id})) return media;
  return std::unexpected(fmt::format("media {} does not exist; media in the pool: {}", id,
                                     join_ids(keys_of(project.media_pool))));
}

// Markers carry their id inside the element instead of as a map key, so keys_of cannot collect
// them.
Checked<const models::Marker*> find_marker(const models::Project& project, std::uint64_t id) {
  if (const models::Marker* marker = project.timeline.marker(models::MarkerId{id})) return marker;
  std::vector<std::uint64_t> ids;
  ids.reserve(project.timeline.markers.size());
  for (const auto& m : project.timeline.markers) ids.push_back(m.id.value);
  return std::unexpected(fmt::format("marker {} does not exist; markers on the timeline: {}", id,
                                     join_ids(std::move(ids))));
}

Checked<void> check_unlocked(const models::Track& track) {
  if (!track.locked) return {};
  return std::unexpected(
      fmt::format("track {} is locked; unlock it with set_track_locked first", track.id.value));
}

// The lock belongs to the track, so the clip's track has to be looked up. When no track is found
// for the clip, the lock check is skipped and the clip is returned.
Checked<const models::Clip*> find_editable_clip(const models::Project& project, std::uint64_t id) {
  const models::Clip* clip = TARVANE_TRY(find_clip(project, id));
  const auto track = project.timeline.track_of_clip(clip->id);
  if (const models::Track* holder = track ? project.timeline.track(*track) : nullptr) {
    TARVANE_TRY(check_unlocked(*holder));
  }
  return clip;
}

Checked<const models::Track*> find_editable_track(const models::Project& project,
                                                  std::uint64_t id) {
  const models::Track* track = TARVANE_TRY(find_track(project, id));
  TARVANE_TRY(check_unlocked(*track));
  return track;
}

// An empty result from locked_partner means success. Otherwise the message gets the bare track
// number and ends by naming the tool that unlocks it.
Checked<void> check_partners_unlocked(const models::Project& project,
                                      const std::vector<models::ClipId>& partners) {
  const auto locked = models::locked_partner(project.timeline, partners);
  if (!locked) return {};
  return std::unexpected(
      models::locked_partner_words(project.timeline, *locked, std::to_string(locked->track.value)) +
      " with set_track_locked first");
}

// Extends find_editable_clip, which covers the clip's own track, with a lock check on the clips
// that linked_elsewhere returns for it. Use this one when an edit also reaches those partners.
Checked<const models::Clip*> find_editable_group(const models::Project& project, std::uint64_t id) {
  const models::Clip* clip = TARVANE_TRY(find_editable_clip(project, id));
  const auto track = project.timeline.track_of_clip(clip->id);
  if (track)
    TARVANE_TRY(check_partners_unlocked(
        project, models::linked_elsewhere(project.timeline, *track, {clip})));
  return clip;
}

// The current generator may be null. It supplies what the wire form leaves out, and only when it
// is of the same kind: new text keeps the existing style, while text replacing a shape starts from
// a default TextStyle.
models::Generator to_generator(const wire::WireGenerator& generator,
                               const models::Generator* current) {
  constexpr float kDefaultShapeSize = 200.0f;
  return std::visit(
      [&](const auto& g) -> models::Generator {
        using G = std::decay_t<decltype(g)>;
        if constexpr (std::is_same_v<G, wire::WireGenerator::Text>) {
          const auto* text = current ? current->get_if<models::Generator::Text>() : nullptr;
          return models::Generator::Text{g.content, text ? text->style : models::TextStyle{}};
        } else if constexpr (std::is_same_v<G, wire::WireGenerator::Solid>) {
          return models::Generator::SolidColor{g.rgba};
        } else {
          const auto* shape = current ? current->get_if<models::Generator::Shape>() : nullptr;
          models::Generator::Shape out;
          out.shape = g.shape == wire::WireShape::Ellipse ? models::Shape::Ellipse
                                                          : models::Shape::Rectangle;
          out.rgba = g.rgba;
          // Each side falls back on its own: width 300 with no height over a 120 by 80 shape gives
          // 300 by 80, and with no current shape 300 by 200.
          out.width = g.width ? *g.width : (shape ? shape->width : kDefaultShapeSize);
          out.height = g.height ? *g.height : (shape ? shape->height : kDefaultShapeSize);
          return out;
        }
      },
      generator.value);
}

bool content_fits_track(models::TrackKind kind, const models::ClipSource& content) {
  using K = models::TrackKind;
  using G = models::Generator;
  // Media content has to return here, because the next line dereferences generated().
  if (content.media() != nullptr) return kind == K::Video || kind == K::Audio;
  const G& g = *content.generated();
  if (g.get_if<G::Text>()) return kind == K::Text;
  if (g.get_if<G::SolidColor>() || g.get_if<G::Shape>() || g.get_if<G::Sticker>())
    return kind == K::Sticker;
  if (g.get_if<G::Effect>()) return kind == K::Effect;
  if (g.get_if<G::Filter>()) return kind == K::Filter;
  if (g.get_if<G::Adjustment>()) return kind == K::Adjustment;
  // A generator kind not named above fits no track, so a new one is refused until it gets a line
  // here.
  return false;
}

// Accepts the same two kinds as the media case of content_fits_track; the two must change
// together.
Checked<void> check_media_track(const models::Track& track) {
  if (track.kind == models::TrackKind::Video || track.kind == models::TrackKind::Audio) return {};
  return std::unexpected(
      fmt::format("track {} is a {} lane; media clips need a video or audio track", track.id.value,
                  kind_name(track.kind)));
}

// Wraps the generator in a ClipSource so that content_fits_track stays the one rule for
// generators. The hint has two wordings, which cover the text, solid and shape generators that
// to_generator produces.
Checked<void> check_track_kind(const models::Track& track, const models::Generator& generator) {
  if (content_fits_track(track.kind, models::ClipSource(generator))) return {};
  const bool text = generator.get_if<models::Generator::Text>() != nullptr;
  return std::unexpected(fmt::format("track {} is a {} lane; this generator needs {}",
                                     track.id.value, kind_name(track.kind),
                                     text ? "a text track" : "a sticker (overlay) track"));
}

}  // namespace tarvane::ai::validate
