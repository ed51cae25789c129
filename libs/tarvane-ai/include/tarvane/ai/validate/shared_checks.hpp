#pragma once
// The conversions, lookups and lane rules every assistant edit is checked with. Each
// returns the converted value or the one sentence that refuses the edit; none of them
// changes the project.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "tarvane/ai/validate/rejection_text.hpp"
#include "tarvane/ai/wire/wire_enums.hpp"
#include "tarvane/ai/wire/wire_generator.hpp"
#include "tarvane/models/clip.hpp"
#include "tarvane/models/generator.hpp"
#include "tarvane/models/marker.hpp"
#include "tarvane/models/media_source.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/models/rational_time.hpp"
#include "tarvane/models/time_range.hpp"
#include "tarvane/models/track.hpp"
#include "tarvane/models/track_kind.hpp"

namespace tarvane::ai::validate {

// "video", "audio", "text", "sticker", "effect", "filter", "adjustment".
[[nodiscard]] std::string_view kind_name(models::TrackKind kind);
[[nodiscard]] models::TrackKind to_track_kind(wire::WireTrackKind kind);
[[nodiscard]] models::MarkerColor to_marker_color(wire::WireMarkerColor color);
[[nodiscard]] models::CanvasAspect to_canvas_aspect(wire::WireCanvasAspect aspect);

// Seconds to ticks at `rate`: x = seconds × num ÷ den (multiplied first), rounded half
// away from zero. Refuses "{field} must be a finite number" for NaN and infinities and
// "{field} of {seconds}s is out of range" when |x| > 2^53 (or x is not a number at all,
// which only a broken rate can cause). Negative results pass.
[[nodiscard]] Checked<models::RationalTime> seconds_to_time(std::string_view field, double seconds,
                                                            models::Rational rate);

// "{field} must not be negative (got {seconds}s)" below 0; NaN passes.
[[nodiscard]] Checked<void> check_not_negative(std::string_view field, double seconds);

// A timeline range from "start" and "duration" seconds; a duration that rounds to 0
// ticks becomes 1 tick.
[[nodiscard]] Checked<models::TimeRange> time_range(double start, double duration,
                                                    models::Rational rate);

// A source range inside `media` (ticks of the media's rate) and the timeline position
// of the clip (ticks of `timeline_rate`); `position_field` is "start" or "at".
struct SourcePlacement {
  models::TimeRange source;
  models::RationalTime position;
};
[[nodiscard]] Checked<SourcePlacement> check_source_range(const models::MediaSource& media,
                                                          std::string_view position_field,
                                                          double source_start,
                                                          double source_duration, double position,
                                                          models::Rational timeline_rate);

// Lookups; a missing id is refused with a text that lists the ids of its kind.
[[nodiscard]] Checked<const models::Clip*> find_clip(const models::Project& project,
                                                     std::uint64_t id);
[[nodiscard]] Checked<const models::Track*> find_track(const models::Project& project,
                                                       std::uint64_t id);
[[nodiscard]] Checked<const models::MediaSource*> find_media(const models::Project& project,
                                                             std::uint64_t id);
[[nodiscard]] Checked<const models::Marker*> find_marker(const models::Project& project,
                                                         std::uint64_t id);

// Nothing on a locked track changes, whoever asks: "track {id} is locked; unlock it
// with set_track_locked first". The lookups below refuse so for an edit that changes
// the clip, or what the track holds.
[[nodiscard]] Checked<void> check_unlocked(const models::Track& track);
[[nodiscard]] Checked<const models::Clip*> find_editable_clip(const models::Project& project,
                                                              std::uint64_t id);
[[nodiscard]] Checked<const models::Track*> find_editable_track(const models::Project& project,
                                                                std::uint64_t id);
// Refuses the first of `partners` (clips an edit takes along with the ones it changes)
// on a locked track: "a linked sound is on track {id}, which is locked; unlock it with
// set_track_locked first".
[[nodiscard]] Checked<void> check_partners_unlocked(const models::Project& project,
                                                    const std::vector<models::ClipId>& partners);
// find_editable_clip for an edit that changes the clips linked to the clip as well.
[[nodiscard]] Checked<const models::Clip*> find_editable_group(const models::Project& project,
                                                               std::uint64_t id);

// The model's generator for a wire generator. `current` is the generator of the clip
// being edited, if any: a text keeps its style, a shape without width or height keeps
// the current shape's size (else 200 reference pixels). Nothing is range-checked.
[[nodiscard]] models::Generator to_generator(const wire::WireGenerator& generator,
                                             const models::Generator* current);

// Lane rules: media on video and audio lanes; text on text lanes; solids, shapes and
// stickers on sticker lanes; effect, filter and adjustment items on their own lanes.
[[nodiscard]] bool content_fits_track(models::TrackKind kind, const models::ClipSource& content);
// "track {id} is a {kind} lane; media clips need a video or audio track".
[[nodiscard]] Checked<void> check_media_track(const models::Track& track);
// "track {id} is a {kind} lane; this generator needs a text track" (or "a sticker
// (overlay) track" for every other generator).
[[nodiscard]] Checked<void> check_track_kind(const models::Track& track,
                                             const models::Generator& generator);

}  // namespace tarvane::ai::validate
