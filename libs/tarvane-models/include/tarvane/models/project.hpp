#pragma once
// The whole edit: media pool and timeline, with its validating operations.
//
// Every operation is all-or-nothing: it either refuses with a ModelError and
// leaves the project untouched, or makes its whole change. None records undo
// data and none logs; the engine keeps what undo needs.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tarvane/models/clip.hpp"
#include "tarvane/models/later_clips.hpp"
#include "tarvane/models/media_source.hpp"
#include "tarvane/models/project_schema.hpp"
#include "tarvane/models/timeline.hpp"

namespace tarvane::models {

struct ProjectMetadata {
  std::string description;
  std::optional<std::string> author;
  friend bool operator==(const ProjectMetadata&, const ProjectMetadata&) = default;
};

struct Project {
  ProjectSchema schema;
  std::uint64_t id = 0;
  std::string name;
  ProjectMetadata metadata;
  std::map<MediaId, MediaSource> media_pool;  // "media" in the file
  Timeline timeline;

  // Current schema, the next project number, an empty pool and an empty
  // timeline of the rate.
  [[nodiscard]] static Project new_(std::string name, Rational frame_rate);

  // ---- lookups ----
  [[nodiscard]] const Clip* clip(ClipId id) const { return timeline.clip(id); }
  [[nodiscard]] Clip* clip_mut(ClipId id) { return timeline.clip_mut(id); }
  [[nodiscard]] const MediaSource* media(MediaId id) const;
  [[nodiscard]] MediaSource* media_mut(MediaId id);
  // The pool in ascending id order.
  [[nodiscard]] const std::map<MediaId, MediaSource>& media_iter() const { return media_pool; }
  // Equal path component by component, else equal after both resolve to the
  // same canonical path.
  [[nodiscard]] std::optional<MediaId> media_by_path(const std::filesystem::path& path) const;

  // ---- placement edits ----
  [[nodiscard]] std::expected<ClipId, ModelError> add_clip(TrackId track, MediaId media, TimeRange source,
                                                           RationalTime start);
  [[nodiscard]] std::expected<ClipId, ModelError> add_generated(TrackId track, Generator generator, TimeRange range);
  // A copy of `clip` (from this project or another) with a new id, no link
  // and its timeline range moved to `start`; everything else is kept. Its
  // media must be in the pool: UnknownMedia; then the checks of add_clip's
  // placement (rate, kind rule, overlap).
  [[nodiscard]] std::expected<ClipId, ModelError> add_copy(TrackId track, Clip clip, RationalTime start);
  // Returns the id of the new right part; the clip keeps its id as the left.
  [[nodiscard]] std::expected<ClipId, ModelError> split_clip(ClipId clip, RationalTime at);
  [[nodiscard]] std::expected<void, ModelError> move_clip(ClipId clip, TrackId track, RationalTime start);
  [[nodiscard]] std::expected<void, ModelError> trim_clip(ClipId clip, TimeRange range);
  [[nodiscard]] std::expected<Clip, ModelError> ripple_delete(ClipId clip);
  // New start of the earliest moved clip, or none when nothing moved.
  [[nodiscard]] std::expected<std::optional<RationalTime>, ModelError> shift_clips(TrackId track, RationalTime from,
                                                                                   RationalTime delta);
  // Timeline::take_clip on the project's timeline.
  std::optional<Clip> remove_clip(ClipId clip) { return timeline.take_clip(clip); }
  MediaId insert_media(MediaSource media);
  [[nodiscard]] std::expected<MediaSource, ModelError> remove_media(MediaId media);

  // ---- clip property edits ----
  [[nodiscard]] std::expected<void, ModelError> set_generator(ClipId clip, Generator generator);
  [[nodiscard]] std::expected<void, ModelError> set_clip_transform(ClipId clip, const ClipTransform& transform,
                                                                   std::optional<RationalTime> at);
  [[nodiscard]] std::expected<void, ModelError> set_clip_crop(ClipId clip, const CropRect& crop, bool flip_h,
                                                              bool flip_v);
  [[nodiscard]] std::expected<void, ModelError> set_clip_audio(ClipId clip, std::optional<float> volume,
                                                               RationalTime fade_in, RationalTime fade_out);
  // Returns the previous beat list.
  [[nodiscard]] std::expected<std::vector<std::int64_t>, ModelError> set_clip_beats(ClipId clip,
                                                                                    std::vector<std::int64_t> beats);
  [[nodiscard]] std::expected<void, ModelError> set_clip_pitch(ClipId clip, bool preserve_pitch);
  // A speed, direction or ramp change gives the clip the length its source
  // takes at the new timing, carries its keyframes with the pictures
  // (carry_keyframes) and shortens its fades where they no longer fit.
  // With LaterClips::Follow the clips that start at or after the clip's end
  // move by the change in length.
  [[nodiscard]] std::expected<void, ModelError> set_clip_speed(ClipId clip, Rational speed, bool reversed,
                                                               LaterClips later = LaterClips::Stay);
  // Returns the previous value.
  [[nodiscard]] std::expected<bool, ModelError> set_clip_denoise(ClipId clip, bool denoise);
  // None clears the ramp (constant 1.0). The curve's key tick `span` is the
  // clip's end.
  [[nodiscard]] std::expected<void, ModelError> set_speed_curve(ClipId clip, std::optional<Param> curve,
                                                                LaterClips later = LaterClips::Stay,
                                                                std::int64_t span = kThousandths);
  [[nodiscard]] std::expected<void, ModelError> set_param_constant(ClipId clip, const ClipParam& param,
                                                                   const ParamValue& value);
  [[nodiscard]] std::expected<void, ModelError> set_param_keyframe(ClipId clip, const ClipParam& param,
                                                                   RationalTime at, const ParamValue& value,
                                                                   Easing easing);
  [[nodiscard]] std::expected<void, ModelError> remove_param_keyframe(ClipId clip, const ClipParam& param,
                                                                      RationalTime at);
  // at - clip start, for a time inside the clip at the timeline rate.
  [[nodiscard]] std::expected<std::int64_t, ModelError> keyframe_offset(ClipId clip, RationalTime at) const;

  // ---- effects and transitions ----
  // Index of the new effect.
  [[nodiscard]] std::expected<std::size_t, ModelError> add_effect(ClipId clip, const std::string& effect_id);
  [[nodiscard]] std::expected<void, ModelError> remove_effect(ClipId clip, std::size_t index);
  [[nodiscard]] std::expected<void, ModelError> set_effect_param(ClipId clip, std::size_t effect, std::uint32_t param,
                                                                 float value);
  [[nodiscard]] std::expected<void, ModelError> add_transition(ClipId left, const std::string& transition_id);
  [[nodiscard]] std::expected<void, ModelError> remove_transition(ClipId left);
  [[nodiscard]] std::expected<void, ModelError> set_transition(ClipId left, std::int64_t duration);

  // ---- transition bookkeeping around placement edits ----
  bool prune_transitions();
  [[nodiscard]] std::optional<TrackId> first_track_with_transitions() const;
  [[nodiscard]] bool tracks_check() const { return first_track_with_transitions().has_value(); }
  [[nodiscard]] TransitionsSnapshot transitions_snapshot() const;
  void restore_transitions(TransitionsSnapshot snapshot);

  friend bool operator==(const Project&, const Project&) = default;
};

}  // namespace tarvane::models
