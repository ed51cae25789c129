#pragma once
// One item on a track.

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "tarvane/models/clip_source.hpp"
#include "tarvane/models/clip_transform.hpp"
#include "tarvane/models/cut_from.hpp"
#include "tarvane/models/effect_instance.hpp"
#include "tarvane/models/ids.hpp"
#include "tarvane/models/multicam_angles.hpp"
#include "tarvane/models/param.hpp"
#include "tarvane/models/rational.hpp"
#include "tarvane/models/time_range.hpp"

namespace tarvane::models {

// Default values are those of a newly placed clip. Keyframe ticks of
// transform, volume and effect params are clip-local ticks of the timeline
// rate; those of speed_curve are in speed_curve_span parts of the clip's
// length (thousandths as a ramp is set).
struct Clip {
  ClipId id;
  ClipSource content;
  TimeRange timeline;                  // at the timeline rate, duration >= 1
  std::optional<std::uint64_t> link;   // link-group number
  AnimatedTransform transform;
  Rational speed{1, 1};                // constant playback-rate factor
  bool reversed = false;
  Param speed_curve = Param::constant(1.0f);  // constant 1.0: no ramp
  // The key tick of speed_curve at the clip's end (>= 1). A part of a split
  // or trimmed ramp counts its keys in parts of itself fine enough that they
  // stay exactly where the whole had them.
  std::int64_t speed_curve_span = kThousandths;
  bool preserve_pitch = true;
  Param volume = Param::constant(1.0f);
  std::int64_t fade_in = 0;            // ticks of the timeline rate; the edits keep
  std::int64_t fade_out = 0;           // fade_in + fade_out <= the clip's duration
  bool denoise = false;
  CropRect crop;
  bool flip_h = false;
  bool flip_v = false;
  std::vector<EffectInstance> effects;
  std::vector<std::int64_t> beats;     // ticks of the source range's rate
  // A video clip whose sound was taken out onto an audio clip of its own:
  // the picture stays silent even once the two are unlinked.
  bool audio_detached = false;
  // A piece of a multicam clip (models/multicam.hpp); none for a plain clip.
  std::optional<Multicam> multicam;
  // The clip this one was split from, for its sound (models/cut_from.hpp).
  std::optional<CutFrom> cut_from;

  [[nodiscard]] bool is_media() const { return content.media() != nullptr; }

  // `cut_from` while the clip is still as its split left it (its source,
  // ramp, length, speed and direction); null once an edit changed any.
  [[nodiscard]] const CutFrom* sound_cut_from() const;

  // True when the clip's sound is rendered rather than read as it is: a
  // speed other than 1, a reverse, a ramp or noise reduction.
  [[nodiscard]] bool sound_is_rendered() const;

  // True when the speed curve is exactly the constant 1.0.
  [[nodiscard]] bool has_no_ramp() const;

  // The speed used by computations: the stored one, or 1/1 when a file
  // carried a part below 1 (the edits never store such a speed).
  [[nodiscard]] Rational effective_speed() const;

  // t - timeline.start clamped to [0, max(duration - 1, 0)].
  [[nodiscard]] double local_offset(double t) const;

  // The source frame shown at timeline time t; none outside the clip or for
  // generated content. RateMismatch {expected: t.rate, got: clip rate}.
  [[nodiscard]] std::expected<std::optional<RationalTime>, ModelError> source_time_at(const RationalTime& t) const;
  // The source time shown at timeline time t in ticks of `rate`, rounded
  // down, as exactly as that rate allows: not snapped to the source range's
  // rate, which for a stream of variable frame rate is only its average.
  // Same range and errors as `source_time_at`; none also for an invalid rate.
  [[nodiscard]] std::expected<std::optional<RationalTime>, ModelError> source_time_at(const RationalTime& t,
                                                                                      Rational rate) const;

  // Source progress (0..1) at normalised clip position x under a ramp whose
  // key tick `span` is the clip's end.
  [[nodiscard]] static double speed_progress(const Param& curve, double x, std::int64_t span);
  [[nodiscard]] double speed_progress(double x) const { return speed_progress(speed_curve, x, speed_curve_span); }
  // Mean of the speed curve over the whole clip (1.0 without a ramp).
  [[nodiscard]] double speed_curve_mean() const;
  [[nodiscard]] double ramp_average() const { return speed_curve_mean(); }
  // 1.0 with preserve_pitch, else curve mean × speed.
  [[nodiscard]] float pitch_ratio() const;
  [[nodiscard]] float average_speed() const { return pitch_ratio(); }

  // Gain at `offset` of a clip `length` long: the volume sampled there times
  // the linear fade-in and fade-out ramps. All four in one unit.
  [[nodiscard]] static float volume_at(std::int64_t offset, std::int64_t length, const Param& volume,
                                       std::int64_t fade_in, std::int64_t fade_out);

  // Shortens both fades in proportion when together they are longer than the
  // clip, as after an edit that made the clip shorter: then they fill it.
  void fit_fades();

  // Beat marks in timeline ticks, ascending (linear over the clip).
  [[nodiscard]] std::vector<std::int64_t> beat_ticks() const;

  // The effect at `index`, or "effect index {} out of range".
  [[nodiscard]] static std::expected<EffectInstance*, ModelError> effect_mut(std::vector<EffectInstance>& effects,
                                                                              std::size_t index);

  friend bool operator==(const Clip&, const Clip&) = default;
};

}  // namespace tarvane::models
