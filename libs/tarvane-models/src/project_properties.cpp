// Clip property edits, effect edits and transition edits of a project.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tarvane/models/ducking.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/models/retime.hpp"
#include "tarvane/support/float_text.hpp"

namespace tarvane::models {

namespace {

// Edits a clip, its effects or its track's transitions in place, and answers a bad request with a
// ModelError. The clip edits share a shape: check the arguments, find the clip and its track
// through lookup, check that this clip or track can take the edit, then write. Speed and speed
// curve edits end in retime, which also changes the clip's length and may move the clips after it.
// Keyframe edits first turn a timeline position into an offset within the clip. Beats and noise
// reduction return the old value, and transitions have a snapshot and restore pair, so a caller
// can go back.
std::unexpected<ModelError> parameter_error(std::string text) {
  return std::unexpected(ModelError::invalid_parameter(std::move(text)));
}

constexpr float kMaxVolume = 10.0f;

// Both pointers are borrowed from the timeline and own nothing. They hold only while the track
// keeps its clips where they are, so an edit that shifts clips must look the clip up again.
struct Found {
  Clip* clip;
  Track* track;
};

// Looks a clip up through the clip index. A missing track is UnknownTrack
// when `report_track` is set (operations marked T), else UnknownClip.
std::expected<Found, ModelError> lookup(Timeline& tl, ClipId id, bool report_track) {
  auto tid = tl.track_of_clip(id);
  if (!tid) return std::unexpected(ModelError::unknown_clip(id));
  // The index and the tracks are separate, so an id found in the index is still checked against
  // the track and then against the clip itself.
  Track* t = tl.track_mut(*tid);
  if (t == nullptr) {
    return std::unexpected(report_track ? ModelError::unknown_track(*tid) : ModelError::unknown_clip(id));
  }
  Clip* c = t->clip_mut(id);
  if (c == nullptr) return std::unexpected(ModelError::unknown_clip(id));
  return Found{c, t};
}

// Guards the picture edits: transform, crop and effects. Volume, fades, speed and pitch skip it,
// as a clip on an audio track may have those.
std::expected<void, ModelError> refuse_audio(const Track& t) {
  if (t.kind == TrackKind::Audio) return std::unexpected(ModelError::track_cannot_hold(t.id, t.kind));
  return {};
}

// Both ends are allowed, so 0 and 10 pass. NaN and infinity are refused by isfinite before the
// range counts.
std::expected<void, ModelError> check_volume(float v) {
  if (std::isfinite(v) && v >= 0.0f && v <= kMaxVolume) return {};
  return parameter_error(fmt::format("volume must be between 0 and {}", support::shortest_decimal(kMaxVolume)));
}


// Timeline duration of a clip under a speed and a speed curve.
std::int64_t duration_under_speed(const Clip& c, Rational timeline_rate, Rational speed, const Param& curve,
                                  std::int64_t span) {
  // The content is dereferenced unchecked, so callers must have made sure that the clip is
  // media-backed.
  const TimeRange& src = c.content.media()->source;
  // The source length counted in timeline ticks, before any speed is applied.
  const std::int64_t S = rescale_ticks(src.duration.value, src.duration.rate, timeline_rate);
  // A speed read from a file may have a part below 1; it counts as 1/1.
  if (!speed.is_valid()) speed = Rational{1, 1};
  const float* constant = curve.constant_value();
  // With no curve in effect the length is worked out in integers and rounded down: 100 ticks at
  // 3/2 give 100 * 2 / 3 = 66. The 128-bit product cannot overflow, the result is capped at
  // INT64_MAX, and a clip never gets shorter than one tick.
  if (constant != nullptr && *constant == 1.0f) {
    const __int128 d = static_cast<__int128>(S) * speed.den / speed.num;
    return std::max<std::int64_t>(d > INT64_MAX ? INT64_MAX : static_cast<std::int64_t>(d), 1);
  }
  // A curve acts through its mean over the span, multiplied by the plain speed. With 100 source
  // ticks, speed 2/1 and a mean of 1.5, A is 3 and the clip lasts round(33.3) = 33 ticks. This
  // path rounds to nearest, where the integer path rounds down.
  const double mean = constant != nullptr ? static_cast<double>(*constant) : speed_curve_integral(curve, 1.0, span);
  const double A = (static_cast<double>(speed.num) / static_cast<double>(speed.den)) * mean;
  // Written as a negated comparison so that NaN lands here too, along with zero and negative
  // means. The clip then keeps its unscaled length.
  if (!(A > 0.0)) return std::max<std::int64_t>(S, 1);
  const double d = std::round(static_cast<double>(S) / A);
  // 9.2e18 lies just under the largest 64-bit value, so the cast below is always in range. A
  // longer result becomes INT64_MAX.
  if (!(d < 9.2e18)) return INT64_MAX;
  return std::max<std::int64_t>(static_cast<std::int64_t>(d), 1);
}

// "7.5 s": a time for the user to read.
std::string seconds_text(std::int64_t ticks, Rational rate) {
  // Scaling by 100 around the round keeps two decimals at most: 7.504 seconds reads as "7.5 s".
  return support::shortest_decimal(std::round(ticks_to_seconds(ticks, rate) * 100.0) / 100.0) + " s";
}

// What a clip is called in a refusal: its file's name, or its place.
std::string clip_words(const Project& p, const Clip& c) {
  if (const auto* mc = c.content.media()) {
    if (const MediaSource* m = p.media(mc->media)) return fmt::format("\"{}\"", m->path.filename().string());
  }
  return "the next clip";
}

// Refused when the clip at its new length `d` would run into a clip that
// stays where it is; the refusal names that clip.
std::expected<void, ModelError> check_room(const Project& p, const Track& t, const Clip& c, std::int64_t d) {
  const Rational rate = p.timeline.frame_rate;
  // The clip keeps its start; only the end moves with the new length.
  const TimeRange candidate{{c.timeline.start.value, rate}, {d, rate}};
  // The clip's own id is passed so that its present place does not count as a collision.
  auto overlap = t.overlaps(candidate, c.id);
  if (!overlap) return std::unexpected(overlap.error());
  if (!*overlap) return {};
  // The overlap test above only says yes or no, so the clips are walked in order to find one to
  // name. If none turns up, the refusal below goes out without the details.
  for (const Clip* other : t.clips_sorted()) {
    if (other->id != c.id && other->timeline.overlaps(candidate)) {
      return std::unexpected(ModelError::overlap(
          t.id, fmt::format("at this speed the clip would be {} long and run into {} at {} on {}",
                            seconds_text(d, rate), clip_words(p, *other),
                            seconds_text(other->timeline.start.value, rate), t.name)));
    }
  }
  return std::unexpected(ModelError::overlap(t.id));
}

// The clip at its new timing: its length, its keyframes and fades, and with
// LaterClips::Follow the clips after it. Everything is checked first.
std::expected<void, ModelError> retime(Project& p, ClipId clip_id, Rational speed, bool reversed, Param curve,
                                       std::int64_t span, LaterClips later) {
  auto f = lookup(p.timeline, clip_id, false);
  if (!f) return std::unexpected(f.error());
  Clip& c = *f->clip;
  const Rational rate = p.timeline.frame_rate;
  const std::int64_t d = duration_under_speed(c, rate, speed, curve, span);
  // Positive when the clip grows, negative when it shrinks. A 100-tick clip slowed to half speed
  // becomes 200 ticks, so the change is +100.
  const std::int64_t change = d - c.timeline.duration.value;
  // Taken before the timing is rewritten: the later clips are found from where this clip used to
  // end, in both directions of shift.
  const RationalTime old_end{c.timeline.end_value(), rate};
  const bool follow = later == LaterClips::Follow && change != 0;
  const TrackId track = f->track->id;
  // The order depends on the direction. When the clip grows, the later clips move away before it
  // takes the space; when it shrinks, they move in only after it has let the space go. Either way
  // no clip is laid over another on the way. With Stay nothing else moves, so the new length must
  // fit as things are.
  if (later == LaterClips::Stay) {
    if (auto ok = check_room(p, *f->track, c, d); !ok) return ok;
  } else if (follow && change > 0) {
    // The clips after it make room first; a refusal (an overflow) changes nothing.
    if (auto moved = p.shift_clips(track, old_end, {change, rate}); !moved) return std::unexpected(moved.error());
  }
  // Looked up again: the shift may have given the track's clips new homes.
  Clip* live = p.clip_mut(clip_id);
  // This copy has two uses: carry_keyframes needs the old state to compare with the new, and a
  // refused shift further down puts the clip back from it.
  const Clip before = *live;
  live->speed = speed;
  live->reversed = reversed;
  live->speed_curve = std::move(curve);
  live->speed_curve_span = span;
  // The new timing must be in place before the keyframes and fades below are adjusted to it.
  live->timeline = TimeRange{{live->timeline.start.value, rate}, {d, rate}};
  carry_keyframes(*live, before);
  live->fit_fades();
  if (follow && change < 0) {
    // Into the room the clip gave up: this cannot overlap, but a refusal
    // still leaves the clip as it was.
    if (auto moved = p.shift_clips(track, old_end, {change, rate}); !moved) {
      *p.clip_mut(clip_id) = before;
      return std::unexpected(moved.error());
    }
  }
  return {};
}

}  // namespace

// Swaps the generator of a clip that already has one. A media clip is refused, so this edit cannot
// throw away a media source.
std::expected<void, ModelError> Project::set_generator(ClipId clip_id, Generator generator) {
  auto f = lookup(timeline, clip_id, true);
  if (!f) return std::unexpected(f.error());
  if (f->clip->is_media()) return std::unexpected(ModelError::track_cannot_hold(f->track->id, f->track->kind));
  // The check works on a copy, because the generator itself is still needed for the finite check
  // and the final move.
  if (!kind_accepts(f->track->kind, ClipSource(generator))) {
    return std::unexpected(ModelError::track_cannot_hold(f->track->id, f->track->kind));
  }
  // A non-finite size or spacing could never be written to the file.
  if (!generator.is_finite()) return parameter_error("generator has a non-finite value");
  f->clip->content = std::move(generator);
  return {};
}

// Without a position the transform becomes constant over the whole clip; with one it is set at
// that tick only. A position outside the clip is pulled to the nearest end rather than refused,
// unlike in keyframe_offset.
std::expected<void, ModelError> Project::set_clip_transform(ClipId clip_id, const ClipTransform& transform,
                                                            std::optional<RationalTime> at) {
  if (auto ok = transform.validate(); !ok) return ok;
  auto f = lookup(timeline, clip_id, true);
  if (!f) return std::unexpected(f.error());
  if (auto ok = refuse_audio(*f->track); !ok) return ok;
  // The tick is subtracted from the clip's start without conversion, which makes sense only at the
  // same rate.
  if (at && at->rate != timeline.frame_rate) {
    return std::unexpected(ModelError::rate_mismatch(timeline.frame_rate, at->rate));
  }
  Clip& c = *f->clip;
  if (!at) {
    c.transform.set_all_constant(transform);
    return {};
  }
  // The last tick inside the clip, since the end itself is exclusive. For a clip at 100 lasting 50
  // ticks, position 90 gives offset 0, 120 gives 20 and 200 gives 49.
  const std::int64_t last = std::max<std::int64_t>(c.timeline.duration.value - 1, 0);
  // The subtraction is done in 128 bits, as two distant 64-bit ticks could overflow before the
  // clamp sees them.
  const __int128 raw = static_cast<__int128>(at->value) - c.timeline.start.value;
  const std::int64_t offset = raw < 0 ? 0 : (raw > last ? last : static_cast<std::int64_t>(raw));
  c.transform.set_at(offset, transform);
  return {};
}

// Crop and both flips are replaced together, so a caller changing one must pass the present values
// of the others.
std::expected<void, ModelError> Project::set_clip_crop(ClipId clip_id, const CropRect& crop, bool flip_h,
                                                       bool flip_v) {
  if (auto ok = crop.validate(); !ok) return ok;
  auto f = lookup(timeline, clip_id, true);
  if (!f) return std::unexpected(f.error());
  if (auto ok = refuse_audio(*f->track); !ok) return ok;
  f->clip->crop = crop;
  f->clip->flip_h = flip_h;
  f->clip->flip_v = flip_v;
  return {};
}

// An empty volume leaves the present one alone, while both fades are always written. All checks
// come before the first write, so a refusal leaves volume and fades as they were.
std::expected<void, ModelError> Project::set_clip_audio(ClipId clip_id, std::optional<float> volume,
                                                        RationalTime fade_in, RationalTime fade_out) {
  if (volume) {
    if (auto ok = check_volume(*volume); !ok) return ok;
  }
  const Rational rate = timeline.frame_rate;
  if (fade_in.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, fade_in.rate));
  if (fade_out.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, fade_out.rate));
  auto f = lookup(timeline, clip_id, false);
  if (!f) return std::unexpected(f.error());
  Clip& c = *f->clip;
  if (!c.is_media()) return parameter_error("volume requires a media-backed clip");
  // A fade may be exactly as long as the clip, but not a tick longer.
  for (auto [name, fade] : {std::pair{"fade_in", fade_in.value}, std::pair{"fade_out", fade_out.value}}) {
    if (fade < 0) return parameter_error(fmt::format("{} must be \u2265 0", name));
    if (fade > c.timeline.duration.value) {
      return parameter_error(fmt::format("{} ({} ticks) is longer than the clip ({} ticks)", name, fade,
                                         c.timeline.duration.value));
    }
  }
  // Each fade alone fits (checked above), so the sum cannot overflow.
  if (fade_in.value + fade_out.value > c.timeline.duration.value) {
    return parameter_error(fmt::format("fade_in and fade_out ({} ticks together) are longer than the clip ({} ticks)",
                                       fade_in.value + fade_out.value, c.timeline.duration.value));
  }
  // A ducked volume holds the dips as well as the clip's own level. Setting a constant would wipe
  // them out, so the new level is passed with the old curve for the dips to be laid on again.
  if (volume && is_ducked(c.volume)) {
    c.volume = reducked(c.volume, Param::constant(*volume));
  } else if (volume) {
    c.volume.set_constant(*volume);
  }
  c.fade_in = fade_in.value;
  c.fade_out = fade_out.value;
  return {};
}

// Takes beats in ticks of the source, not of the timeline, and returns the list they replace,
// which a caller can pass back in to undo the edit.
std::expected<std::vector<std::int64_t>, ModelError> Project::set_clip_beats(ClipId clip_id,
                                                                             std::vector<std::int64_t> beats) {
  auto f = lookup(timeline, clip_id, false);
  if (!f) return std::unexpected(f.error());
  const auto* mc = f->clip->content.media();
  if (mc == nullptr) return parameter_error("beats require a media-backed clip");
  const std::int64_t lo = mc->source.start.value;
  // Summed in 128 bits, since a start near the 64-bit limit plus the duration could overflow.
  const __int128 hi = static_cast<__int128>(lo) + mc->source.duration.value;
  // Beats outside the used part of the source are dropped without an error. With a source start of
  // 10 and a duration of 5, the input 14, 10, 15, 10, 9 is stored as 10, 14.
  std::erase_if(beats, [&](std::int64_t b) { return b < lo || b >= hi; });
  // unique only removes neighbours that are equal, so the sort has to come first.
  std::sort(beats.begin(), beats.end());
  beats.erase(std::unique(beats.begin(), beats.end()), beats.end());
  // After the swap the parameter holds the clip's former beats, and that is what gets returned.
  std::swap(f->clip->beats, beats);
  return beats;
}

// Only the flag changes; the clip's length and its neighbours are left alone, so there is no
// retime.
std::expected<void, ModelError> Project::set_clip_pitch(ClipId clip_id, bool preserve_pitch) {
  auto f = lookup(timeline, clip_id, false);
  if (!f) return std::unexpected(f.error());
  if (!f->clip->is_media()) return parameter_error("pitch lock requires a media-backed clip");
  f->clip->preserve_pitch = preserve_pitch;
  return {};
}

// Returns the setting that was there before, so that a caller can restore it.
std::expected<bool, ModelError> Project::set_clip_denoise(ClipId clip_id, bool denoise) {
  auto f = lookup(timeline, clip_id, false);
  if (!f) return std::unexpected(f.error());
  if (!f->clip->is_media()) return parameter_error("noise reduction requires a media-backed clip");
  return std::exchange(f->clip->denoise, denoise);
}

// Changes the plain speed and direction and keeps the speed curve with its span. Both parts of the
// speed must be positive, as the new length is divided by the numerator.
std::expected<void, ModelError> Project::set_clip_speed(ClipId clip_id, Rational speed, bool reversed,
                                                        LaterClips later) {
  if (speed.num <= 0 || speed.den <= 0) return parameter_error("speed must be positive");
  auto f = lookup(timeline, clip_id, false);
  if (!f) return std::unexpected(f.error());
  if (!f->clip->is_media()) return parameter_error("speed requires a media-backed clip");
  // retime takes the curve by value, so the clip's own curve is copied before it is overwritten.
  return retime(*this, clip_id, speed, reversed, f->clip->speed_curve, f->clip->speed_curve_span, later);
}

// Changes the curve and keeps the plain speed and direction. No curve means a constant 1 over the
// default span, which takes the ramp away; the given span is then unused but must still be at
// least 1.
std::expected<void, ModelError> Project::set_speed_curve(ClipId clip_id, std::optional<Param> curve,
                                                         LaterClips later, std::int64_t span) {
  if (span < 1) return parameter_error(fmt::format("speed ramp span {} is not a positive number of key ticks", span));
  if (curve) {
    if (auto ok = curve->validate_keyframes(); !ok) return ok;
    if (const auto* kf = curve->keyframes()) {
      for (const Keyframe& k : *kf) {
        // As unsigned, a negative tick becomes a huge number, so this one comparison refuses ticks
        // below 0 as well as those past the span. The span itself is a valid tick.
        if (static_cast<std::uint64_t>(k.t) > static_cast<std::uint64_t>(span)) {
          return parameter_error(fmt::format("speed ramp keyframe tick {} is outside 0..={}", k.t, span));
        }
      }
    }
    if (auto ok = curve->check_speed_range(); !ok) return ok;
  }
  auto f = lookup(timeline, clip_id, false);
  if (!f) return std::unexpected(f.error());
  if (!f->clip->is_media()) return parameter_error("speed ramps require a media-backed clip");
  // Moving the curve out leaves the optional engaged, so the second test of it still picks the
  // given span, whichever argument is evaluated first.
  return retime(*this, clip_id, f->clip->speed, f->clip->reversed, curve ? std::move(*curve) : Param::constant(1.0f),
                curve ? span : kThousandths, later);
}

// Keyframes are stored relative to the clip's start. For a clip at 100 lasting 50 ticks, position
// 149 gives offset 49, while 99 and 150 are refused.
std::expected<std::int64_t, ModelError> Project::keyframe_offset(ClipId clip_id, RationalTime at) const {
  if (at.rate != timeline.frame_rate) return std::unexpected(ModelError::rate_mismatch(timeline.frame_rate, at.rate));
  const Clip* c = clip(clip_id);
  if (c == nullptr) return std::unexpected(ModelError::unknown_clip(clip_id));
  if (c->timeline.start.rate != at.rate) {
    return std::unexpected(ModelError::rate_mismatch(at.rate, c->timeline.start.rate));
  }
  const std::int64_t start = c->timeline.start.value;
  // The start is widened to 128 bits before the duration is added, so the end of a clip near the
  // 64-bit limit does not wrap.
  if (at.value < start || static_cast<__int128>(at.value) >= static_cast<__int128>(start) + c->timeline.duration.value) {
    return parameter_error(fmt::format("keyframe position {} is outside clip {}", at.value, clip_id));
  }
  return at.value - start;
}

// Volume is handled first and on its own, as it needs a media clip and is allowed on audio tracks.
// Effect parameters and the transform share the second path, which refuses audio tracks.
std::expected<void, ModelError> Project::set_param_constant(ClipId clip_id, const ClipParam& param,
                                                            const ParamValue& value) {
  if (param.kind == ClipParam::Kind::Volume) {
    const float* v = value.as_scalar();
    if (v == nullptr) return parameter_error("effect parameters take a scalar value");
    if (auto ok = check_volume(*v); !ok) return ok;
    auto f = lookup(timeline, clip_id, false);
    if (!f) return std::unexpected(f.error());
    if (!f->clip->is_media()) return parameter_error("volume requires a media-backed clip");
    f->clip->volume.set_constant(*v);
    return {};
  }
  auto f = lookup(timeline, clip_id, true);
  if (!f) return std::unexpected(f.error());
  if (auto ok = refuse_audio(*f->track); !ok) return ok;
  Clip& c = *f->clip;
  if (param.kind == ClipParam::Kind::Effect) {
    const float* v = value.as_scalar();
    if (v == nullptr) return parameter_error("effect parameters take a scalar value");
    // The effect is found by its index in the clip's list; a refusal there is passed on unchanged.
    auto effect = Clip::effect_mut(c.effects, param.effect);
    if (!effect) return std::unexpected(effect.error());
    return (*effect)->set_param_constant(param.param, *v);
  }
  return c.transform.set_param_constant(param, value);
}

// Splits by kind as set_param_constant does, with the position turned into a clip offset before
// anything is written.
std::expected<void, ModelError> Project::set_param_keyframe(ClipId clip_id, const ClipParam& param, RationalTime at,
                                                            const ParamValue& value, Easing easing) {
  if (param.kind == ClipParam::Kind::Volume) {
    // For volume the easing and the range are checked here, because the keyframe goes straight
    // into the curve below and no result is looked at.
    if (auto ok = easing.validate(); !ok) return ok;
    const float* v = value.as_scalar();
    if (v == nullptr) return parameter_error("effect parameters take a scalar value");
    if (auto ok = check_volume(*v); !ok) return ok;
    auto f = lookup(timeline, clip_id, false);
    if (!f) return std::unexpected(f.error());
    if (!f->clip->is_media()) return parameter_error("volume requires a media-backed clip");
    auto offset = keyframe_offset(clip_id, at);
    if (!offset) return std::unexpected(offset.error());
    Param& volume = f->clip->volume;
    if (is_ducked(volume)) {
      // The key sets the clip's own level there; the duck dips from it.
      Param own = without_ducking(volume);
      own.upsert_keyframe(*offset, easing, *v);
      volume = reducked(volume, own);
      return {};
    }
    volume.upsert_keyframe(*offset, easing, *v);
    return {};
  }
  auto f = lookup(timeline, clip_id, true);
  if (!f) return std::unexpected(f.error());
  if (auto ok = refuse_audio(*f->track); !ok) return ok;
  auto offset = keyframe_offset(clip_id, at);
  if (!offset) return std::unexpected(offset.error());
  Clip& c = *f->clip;
  if (param.kind == ClipParam::Kind::Effect) {
    const float* v = value.as_scalar();
    if (v == nullptr) return parameter_error("effect parameters take a scalar value");
    auto effect = Clip::effect_mut(c.effects, param.effect);
    if (!effect) return std::unexpected(effect.error());
    return (*effect)->set_param_keyframe(param.param, *offset, easing, *v);
  }
  return c.transform.set_param_keyframe(param, *offset, value, easing);
}

// Removing needs a key at exactly that tick. For volume, a miss is an error that names the
// timeline position the caller gave, not the offset within the clip.
std::expected<void, ModelError> Project::remove_param_keyframe(ClipId clip_id, const ClipParam& param,
                                                               RationalTime at) {
  if (param.kind == ClipParam::Kind::Volume) {
    auto f = lookup(timeline, clip_id, false);
    if (!f) return std::unexpected(f.error());
    if (!f->clip->is_media()) return parameter_error("volume requires a media-backed clip");
    auto offset = keyframe_offset(clip_id, at);
    if (!offset) return std::unexpected(offset.error());
    if (!f->clip->volume.remove_keyframe(*offset)) {
      return parameter_error(fmt::format("no volume keyframe at {} to remove", at.value));
    }
    return {};
  }
  auto f = lookup(timeline, clip_id, true);
  if (!f) return std::unexpected(f.error());
  if (auto ok = refuse_audio(*f->track); !ok) return ok;
  auto offset = keyframe_offset(clip_id, at);
  if (!offset) return std::unexpected(offset.error());
  Clip& c = *f->clip;
  if (param.kind == ClipParam::Kind::Effect) {
    auto effect = Clip::effect_mut(c.effects, param.effect);
    if (!effect) return std::unexpected(effect.error());
    return (*effect)->remove_param_keyframe(param.param, *offset);
  }
  return c.transform.remove_param_keyframe(param, *offset);
}

// ---- effects ----

std::expected<std::size_t, ModelError> Project::add_effect(ClipId clip_id, const std::string& effect_id) {
  EffectInstance instance{effect_id, {}};
  if (auto ok = instance.validate(); !ok) return std::unexpected(ok.error());
  auto f = lookup(timeline, clip_id, true);
  if (!f) return std::unexpected(f.error());
  if (auto ok = refuse_audio(*f->track); !ok) return std::unexpected(ok.error());
  f->clip->effects.push_back(std::move(instance));
  return f->clip->effects.size() - 1;
}

std::expected<void, ModelError> Project::remove_effect(ClipId clip_id, std::size_t index) {
  auto f = lookup(timeline, clip_id, false);
  if (!f) return std::unexpected(f.error());
  // Looked up only so that a bad index is refused before the erase, which would be undefined past
  // the end.
  auto effect = Clip::effect_mut(f->clip->effects, index);
  if (!effect) return std::unexpected(effect.error());
  // Later effects move down by one: after index 1 of three is removed, the former index 2 is 1.
  // Indices a caller has kept must be adjusted.
  f->clip->effects.erase(f->clip->effects.begin() + static_cast<std::ptrdiff_t>(index));
  return {};
}

std::expected<void, ModelError> Project::set_effect_param(ClipId clip_id, std::size_t effect, std::uint32_t param,
                                                          float value) {
  auto f = lookup(timeline, clip_id, false);
  if (!f) return std::unexpected(f.error());
  auto instance = Clip::effect_mut(f->clip->effects, effect);
  if (!instance) return std::unexpected(instance.error());
  return (*instance)->set_param_constant(param, value);
}

// ---- transitions ----

std::expected<void, ModelError> Project::add_transition(ClipId left, const std::string& transition_id) {
  if (transition_catalog::find(transition_id) == nullptr) {
    return parameter_error(fmt::format("unknown transition '{}'", transition_id));
  }
  auto f = lookup(timeline, left, false);
  if (!f) return std::unexpected(f.error());
  // The mix plays no transition: one between sounds would be shown and never heard.
  if (f->track->kind == TrackKind::Audio) {
    return parameter_error(
        fmt::format("clip {} is a sound; a transition joins two pictures", left.value));
  }
  const std::int64_t end = f->clip->timeline.end_value();
  std::optional<ClipId> right;
  for (const auto& [id, c] : f->track->clips) {
    // The next clip must start exactly where this one ends: a clip ending at 100 needs one
    // starting at 100, and a gap of one tick is refused. The id test keeps a clip of zero length
    // from matching itself.
    if (id != left && c.timeline.start.value == end) {
      right = id;
      break;
    }
  }
  if (!right) return parameter_error("clip has no abutting clip to its right");
  Transition t{left, *right, transition_id, kNewTransitionTicks};
  // Each left clip has at most one transition through this call. Adding another replaces it, and
  // its duration goes back to the default for new ones.
  for (Transition& existing : f->track->transitions) {
    if (existing.left == left) {
      existing = std::move(t);
      return {};
    }
  }
  f->track->transitions.push_back(std::move(t));
  return {};
}

std::expected<void, ModelError> Project::remove_transition(ClipId left) {
  auto f = lookup(timeline, left, false);
  if (!f) return std::unexpected(f.error());
  auto& list = f->track->transitions;
  auto it = std::find_if(list.begin(), list.end(), [&](const Transition& t) { return t.left == left; });
  // Must come before the erase, since erasing the end iterator is undefined.
  if (it == list.end()) return parameter_error("clip has no transition at its right junction");
  list.erase(it);
  return {};
}

// Changes only the length, in ticks; the kind and the two clips stay. Zero and negative values
// become 1 instead of being refused.
std::expected<void, ModelError> Project::set_transition(ClipId left, std::int64_t duration) {
  auto f = lookup(timeline, left, false);
  if (!f) return std::unexpected(f.error());
  auto& list = f->track->transitions;
  auto it = std::find_if(list.begin(), list.end(), [&](const Transition& t) { return t.left == left; });
  if (it == list.end()) return parameter_error("clip has no transition at its right junction");
  it->duration = std::max<std::int64_t>(duration, 1);
  return {};
}

bool Project::prune_transitions() {
  bool any = false;
  for (TrackId id : timeline.order) {
    // The call stands to the left of the || on purpose. With the operands swapped, the first track
    // that changed would stop the rest from being pruned.
    if (Track* t = timeline.track_mut(id)) any = t->prune_transitions() || any;
  }
  return any;
}

// First means first in the timeline's track order. Ids in that order without a track are passed
// over.
std::optional<TrackId> Project::first_track_with_transitions() const {
  for (TrackId id : timeline.order) {
    const Track* t = timeline.track(id);
    if (t != nullptr && !t->transitions.empty()) return id;
  }
  return std::nullopt;
}

TransitionsSnapshot Project::transitions_snapshot() const {
  TransitionsSnapshot snap;
  for (TrackId id : timeline.order) {
    // A track without transitions is recorded as well, with an empty list, so that restoring also
    // clears transitions added in the meantime.
    if (const Track* t = timeline.track(id)) snap.emplace_back(id, t->transitions);
  }
  return snap;
}

void Project::restore_transitions(TransitionsSnapshot snapshot) {
  for (auto& [id, list] : snapshot) {
    // A track that has gone since the snapshot is skipped, and one added since then keeps its
    // transitions, as the snapshot has no entry for it.
    if (Track* t = timeline.track_mut(id)) t->transitions = std::move(list);
  }
}

}  // namespace tarvane::models
