#include "composite.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

#include "picture_choice.hpp"
#include "placement_math.hpp"
#include "tarvane/cache/frame_cache.hpp"
#include "tarvane/cache/source_fingerprint.hpp"
#include "tarvane/compositor/effects.hpp"
#include "tarvane/decoder/video/scale.hpp"
#include "tarvane/engine/canvas.hpp"
#include "tarvane/engine/placement.hpp"
#include "tarvane/models/effect_catalog.hpp"
#include "tarvane/probe/file_refusal.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::engine {
namespace {

using compositor::Layer;
using compositor::LayerPlacement;

auto log() { return support::logger("tarvane_engine::composite"); }

std::string generator_debug(const models::Generator& g) {
  struct Name {
    std::string operator()(const models::Generator::Text& t) const {
      return fmt::format("Text({:?})", t.content);
    }
    std::string operator()(const models::Generator::SolidColor&) const { return "SolidColor"; }
    std::string operator()(const models::Generator::Shape&) const { return "Shape"; }
    std::string operator()(const models::Generator::Sticker&) const { return "Sticker"; }
    std::string operator()(const models::Generator::Effect&) const { return "Effect"; }
    std::string operator()(const models::Generator::Filter&) const { return "Filter"; }
    std::string operator()(const models::Generator::Adjustment&) const { return "Adjustment"; }
  };
  return std::visit(Name{}, g.value);
}

compositor::UvRect uv_of(const models::Clip& clip) {
  compositor::UvRect uv{clip.crop.x, clip.crop.y, clip.crop.x + clip.crop.w,
                        clip.crop.y + clip.crop.h};
  if (clip.flip_h) std::swap(uv.u0, uv.u1);
  if (clip.flip_v) std::swap(uv.v0, uv.v1);
  return uv;
}

// A failure to read the media of `clip`: the layer left out of a preview,
// else the failure naming the file and why in words. A refusal of the model
// (a time it cannot map) is no failure of the file and stays as it is.
EngineResult<std::optional<Layer>> media_failed(const LayerContext& ctx, const models::Clip& clip,
                                                const models::MediaSource& media,
                                                EngineError error) {
  if (error.kind() == EngineErrorKind::Model) return std::unexpected(std::move(error));
  if (ctx.leave_out_unreadable_media) {
    log()->debug("left out the layer of a media file that cannot be read clip_id={} path={} error={}",
                 clip.id.value, media.path.string(), error.message());
    return std::optional<Layer>{};
  }
  const probe::FileFacts facts = probe::file_facts(media.path);
  if (probe::is_missing(facts)) return std::unexpected(EngineError::media_not_found(media.path.string()));
  const std::string text = fmt::format(
      "cannot read {}: {}", media.path.string(),
      probe::file_refusal(facts).value_or(probe::reader_failure_words(media.path, error.text())));
  switch (error.kind()) {
    case EngineErrorKind::Cache:
      return std::unexpected(EngineError::cache(text));
    case EngineErrorKind::Io:
      return std::unexpected(EngineError::io(error.io_error().code, text));
    default:
      return std::unexpected(EngineError::decoder(text));
  }
}

// The clip of a track that shows `time`, for clamped transition sides.
EngineResult<std::optional<Layer>> resolve_side(LayerContext& ctx, const models::Clip& clip,
                                                std::int64_t time) {
  return resolve_clip_layer(ctx, clip, time);
}

// Has the pool open ahead the decoders of the video clips that come within a
// second of `tick` on each track (looked for half a second and a second on).
void open_coming_clips(LayerContext& ctx, const models::RationalTime& tick) {
  const models::Rational rate = ctx.project.timeline.frame_rate;
  const std::int64_t second = std::max<std::int64_t>(1, rate.num / std::max<std::int64_t>(rate.den, 1));
  const models::Timeline& timeline = ctx.project.timeline;
  for (const auto& track_id : timeline.order) {
    const models::Track* track = timeline.track(track_id);
    if (track == nullptr || track->kind == models::TrackKind::Audio || !track->enabled) continue;
    auto now = track->clip_at(tick);
    if (!now) continue;
    for (const std::int64_t ahead : {second / 2, second}) {
      auto coming = track->clip_at({tick.value + ahead, rate});
      if (!coming || *coming == nullptr || *coming == *now) continue;
      const models::Clip& clip = **coming;
      const auto* ref = clip.content.media();
      const models::MediaSource* media = ref != nullptr ? ctx.project.media(ref->media) : nullptr;
      if (media == nullptr || media->is_image) continue;
      auto first = clip.source_time_at(clip.timeline.start);
      if (!first || !*first) continue;
      // The same picture the clip's first tick then asks for.
      ctx.pool.open_ahead(clip.id, media->path, [clip](const KeyframeIndex& index) {
        return picture_target(clip, clip.timeline.start, index);
      });
    }
  }
}

// Tells the pool which clips and media `tick` shows: the clip under the tick
// on every visible track, and both clips of a transition touching it (a
// little more than the tick may draw, which only keeps those open).
void begin_pool_tick(LayerContext& ctx, const models::RationalTime& tick) {
  std::vector<models::ClipId> clips;
  std::vector<models::MediaId> media;
  auto add = [&](const models::Clip* clip) {
    if (clip == nullptr) return;
    const auto* ref = clip->content.media();
    if (ref == nullptr) return;
    // A still's picture is kept by media, a video's decoder by clip.
    const models::MediaSource* source = ctx.project.media(ref->media);
    if (source != nullptr && source->is_image) {
      media.push_back(ref->media);
    } else {
      clips.push_back(clip->id);
    }
  };
  const models::Timeline& timeline = ctx.project.timeline;
  for (const auto& track_id : timeline.order) {
    const models::Track* track = timeline.track(track_id);
    if (track == nullptr || track->kind == models::TrackKind::Audio || !track->enabled) continue;
    auto found = track->clip_at(tick);
    if (!found || *found == nullptr) continue;  // resolve_layers reports the error
    add(*found);
    for (const auto& transition : track->transitions) {
      if (transition.left != (*found)->id && transition.right != (*found)->id) continue;
      add(track->clip(transition.left));
      add(track->clip(transition.right));
    }
  }
  ctx.pool.begin_tick(clips, media);
  if (ctx.open_ahead) open_coming_clips(ctx, tick);
}

// Where the pictures of `clip`'s decoder end when time moves forward: at
// the picture of the clip's last tick, unless a clip of the same file starting
// right after decodes on from it (it may take the decoder over, and would
// then have to seek). A clip joined to this one by a transition is shown
// beside it and has a decoder of its own by then, so it takes none over,
// except in an export (`exporting`), where it takes this clip's over during
// the crossfade (share_cut_decoder).
// None for a reversed clip, whose last tick is not its last picture.
std::optional<std::int64_t> clip_end(const models::Project& project, const models::Clip& clip,
                                     const models::MediaSource& media, const decoder::video::VideoDecoder& decoder,
                                     bool exporting) {
  if (clip.reversed) return std::nullopt;
  const std::int64_t after = clip.timeline.start.value + clip.timeline.duration.value;
  const auto last = picture_target(clip, {after - 1, project.timeline.frame_rate}, decoder.keyframe_index());
  if (!last) return std::nullopt;
  const models::RationalTime next{after, project.timeline.frame_rate};
  for (const auto& track_id : project.timeline.order) {
    const models::Track* track = project.timeline.track(track_id);
    if (track == nullptr || track->kind == models::TrackKind::Audio) continue;
    auto found = track->clip_at(next);
    if (!found || *found == nullptr || (*found)->timeline.start.value != after ||
        (*found)->reversed)
      continue;
    const models::ClipId next_id = (*found)->id;
    if (!exporting && std::any_of(track->transitions.begin(), track->transitions.end(),
                                  [&](const models::Transition& t) {
                                    return t.left == clip.id && t.right == next_id && t.duration > 0;
                                  }))
      continue;
    const auto* ref = (*found)->content.media();
    const models::MediaSource* other = ref != nullptr ? project.media(ref->media) : nullptr;
    if (other == nullptr || other->path != media.path) continue;
    const auto first = picture_target(**found, next, decoder.keyframe_index());
    if (first && decoder.decodes_on_to(*last, *first)) return std::nullopt;
  }
  return last;
}

// The timestamp of the first picture after `ts`; a tick's source time on
// from it when the index lists no pictures.
std::int64_t next_picture(const KeyframeIndex& index, std::int64_t ts, std::int64_t step) {
  const auto after = std::upper_bound(index.pictures.begin(), index.pictures.end(), ts);
  return after != index.pictures.end() ? *after : index.picture_due_at(ts + step);
}

// The decoder targets of the clip's next ticks after `time`, as playback and
// the prefetch ask for them: the pictures between them need not be decoded.
std::vector<std::int64_t> upcoming_targets(const models::Project& project, const models::Clip& clip,
                                           std::int64_t time, const KeyframeIndex& index) {
  constexpr std::int64_t kTicksAhead = 8;
  std::vector<std::int64_t> targets;
  for (std::int64_t k = 1; k <= kTicksAhead; ++k) {
    const auto target = picture_target(clip, {time + k, project.timeline.frame_rate}, index);
    if (!target) break;
    targets.push_back(*target);
  }
  return targets;
}

// What a tick `at` of `clip` asks of its file: the stream time due, and the
// picture shown for it; none outside the clip. The index adds the stream's
// start time: tick 0 is the first picture even for files whose timestamps
// begin above zero. Nothing else adds it again.
struct DuePicture {
  std::int64_t due = 0;
  std::int64_t shown = 0;
};
EngineResult<std::optional<DuePicture>> due_picture(const models::Clip& clip, const models::RationalTime& at,
                                                    const KeyframeIndex& index) {
  const models::Rational stream_rate{index.time_base.den, index.time_base.num};
  auto exact = lift(clip.source_time_at(at, stream_rate));
  if (!exact) return std::unexpected(exact.error());
  if (!*exact) return std::nullopt;
  const std::int64_t due = index.ticks_to_stream_ts((*exact)->value, stream_rate.num, stream_rate.den);
  return DuePicture{due, picture_shown(clip, index, due)};
}

// The picture an export shows of `clip` at `at`, as resolve_media_layer
// chooses it at the exact pace; none outside the clip or past its file's end.
std::optional<std::int64_t> export_picture(const models::Clip& clip, const models::RationalTime& at,
                                           const KeyframeIndex& index) {
  const auto picture = due_picture(clip, at, index);
  if (!picture || !*picture || index.ends_before((*picture)->due)) return std::nullopt;
  return (*picture)->shown;
}

// Whether resolving is an export's: forward only, every picture the exact one.
bool exporting(const cache::FrameCache* frame_cache, bool forward_only, bool warm_only, Pace pace) {
  return frame_cache == nullptr && forward_only && !warm_only && pace == Pace::exact;
}

bool exporting(const LayerContext& ctx) {
  return exporting(ctx.frame_cache, ctx.forward_only, ctx.warm_only, ctx.pace);
}

// An export's crossfade from `left` to `right`, two clips of one file, the
// second going on where the first leaves off (a clip cut in two), at `tick`,
// before the junction, once the first side's picture is resolved and while
// the second side has no decoder: the first clip's decoder decodes on now
// through the first side's pictures still to come, which are kept for it, and
// goes on as the second clip's decoder, to the second side's first picture
// (DecoderPool::hand_over). Otherwise the second side opens the file again and
// decodes its first picture from the keyframe before it, beside the first
// side's decoder: a fifth of a group of pictures more to decode, and another
// decoder's pictures held. The pictures are the same either way. Nothing
// happens where the decoder would have to seek on the way, where a picture
// would be shown twice, or where more than kMostKeptAhead pictures would be
// kept: a decoder holds no more (H.264 refers to at most sixteen), so a long
// crossfade keeps its second decoder rather than a second of 4K pictures.
constexpr std::size_t kMostKeptAhead = 16;

EngineResult<void> share_cut_decoder(LayerContext& ctx, const models::Clip& left, const models::Clip& right,
                                     std::int64_t tick, std::int64_t junction) {
  if (!exporting(ctx) || tick >= junction || left.reversed || right.reversed) return {};
  const auto* left_ref = left.content.media();
  const auto* right_ref = right.content.media();
  if (left_ref == nullptr || right_ref == nullptr || left_ref->media != right_ref->media) return {};
  if (!ctx.pool.has_decoder(left.id) || ctx.pool.has_decoder(right.id)) return {};
  const models::MediaSource* media = ctx.project.media(left_ref->media);
  if (media == nullptr || media->is_image) return {};
  auto lease = ctx.pool.get_or_open(left.id, left_ref->media, media->path);
  if (!lease) return {};  // the sides' own resolving says why
  const KeyframeIndex& index = *lease->index;
  const std::optional<std::int64_t> last = lease->decoder.position();
  if (!last) return {};
  const models::Rational rate = ctx.project.timeline.frame_rate;
  std::vector<std::int64_t> targets;
  if (static_cast<std::uint64_t>(junction - tick) > kMostKeptAhead + 1) return {};
  for (std::int64_t t = tick + 1; t <= junction; ++t) {
    const auto target = export_picture(t < junction ? left : right, {t, rate}, index);
    if (!target || !lease->decoder.decodes_on_to(targets.empty() ? *last : targets.back(), *target)) return {};
    targets.push_back(*target);
  }
  // The second clip's decoder is told its own end and targets when it decodes its first picture.
  lease->decoder.set_end(std::nullopt);
  lease->decoder.set_upcoming(targets);
  std::vector<std::pair<std::int64_t, DecodedFrame>> ahead;
  for (std::size_t i = 0; i + 1 < targets.size(); ++i) {
    auto picture = lease->picture_at(targets[i], ctx.pool.take_spent());
    if (!picture) return std::unexpected(EngineError::decoder(picture.error().message()));
    if (!*picture) return {};  // the stream ends before it after all
    ahead.emplace_back(targets[i], std::move(**picture));
  }
  ctx.pool.hand_over(left.id, right.id, std::move(ahead));
  return {};
}

}  // namespace

std::optional<compositor::LayerEffect> effect_layer_params(double local_time,
                                                           const models::EffectInstance& effect) {
  const models::EffectDef* def = models::effect_catalog::find(effect.effect_id);
  if (def == nullptr) return std::nullopt;
  compositor::LayerEffect out;
  out.effect_id = effect.effect_id;
  for (const auto& param : def->params) {
    const float value = effect.param_value(param.id, local_time).value_or(param.default_value);
    if (auto slot = compositor::effects::lookup(effect.effect_id, param.id);
        slot && *slot < out.params.size()) {
      out.params[*slot] = value;
    }
  }
  return out;
}

EngineResult<std::optional<DecodedFrame>> resolve_media_layer(
    const models::Project& project, cache::FrameCache* frame_cache, DecoderPool& pool,
    const models::Clip& clip, std::int64_t time, bool warm_only, bool forward_only, Pace pace) {
  const models::RationalTime at{time, project.timeline.frame_rate};
  auto source = lift(clip.source_time_at(at));
  if (!source) return std::unexpected(source.error());
  if (!*source) return std::unexpected(EngineError::preview("timeline position outside clip"));
  const auto* media_ref = clip.content.media();
  if (media_ref == nullptr)
    return std::unexpected(EngineError::preview("clip has no backing media"));
  const models::MediaSource* media = project.media(media_ref->media);
  if (media == nullptr)
    return std::unexpected(EngineError::model(models::ModelError::unknown_media(media_ref->media)));

  // A clip whose decoder went on to the next side of a crossfade shows the
  // pictures it decoded for it (share_cut_decoder).
  const bool export_pace = exporting(frame_cache, forward_only, warm_only, pace);
  if (export_pace) {
    if (const KeyframeIndex* index = pool.ahead_index(clip.id, media->path)) {
      if (const auto target = export_picture(clip, at, *index)) {
        if (auto picture = pool.picture_ahead(clip.id, *target)) return std::move(*picture);
      }
    }
  }

  std::uint64_t cache_key = 0;
  if (frame_cache != nullptr) {
    auto fingerprint = cache::SourceFingerprint::of(media->path);
    if (!fingerprint) {
      return std::unexpected(EngineError::io(
          std::error_code(fingerprint.error().error_number(), std::generic_category()),
          fingerprint.error().message()));
    }
    cache_key = fingerprint->cache_key();
  }

  auto lease = pool.get_or_open(clip.id, media_ref->media, media->path,
                                [&clip, &at](const KeyframeIndex& index) { return picture_target(clip, at, index); });
  if (!lease) return std::unexpected(lease.error());
  const bool full_range = lease->decoder.full_range();
  const decoder::video::YuvMatrix matrix = lease->decoder.matrix();
  const auto asked = due_picture(clip, at, *lease->index);
  if (!asked) return std::unexpected(asked.error());
  if (!*asked) return std::unexpected(EngineError::preview("timeline position outside clip"));
  const std::int64_t due = (*asked)->due;
  std::int64_t ts = (*asked)->shown;
  // A clip that reaches past its file's end (a shorter file relinked, or
  // written over the old one) shows nothing there, as a missing file does;
  // the decoder is not asked, which would read the last pictures again.
  if (lease->index->ends_before(due)) {
    log()->debug("past the end of its media clip_id={} path={} pts={}", clip.id.value, media->path.string(), ts);
    return std::nullopt;
  }

  // A player that falls behind passes over ticks, up to a step of playback
  // between renders: a target that far past the last picture decoded is
  // decoded on to even just past a keyframe, not sought. A 60 fps source on
  // a 24 fps timeline passes over 5 pictures a skipped tick; the seek, with
  // the decoder only a few pictures short of the keyframe, threw away the
  // pictures in flight, the keyframe's among them, and a 4K player fell ten
  // ticks behind for the rest of the group.
  const auto reach_from =
      picture_target(clip, {time - kPlaybackStep, project.timeline.frame_rate}, *lease->index);
  lease->decoder.set_reach(reach_from && *reach_from < ts ? ts - *reach_from : 0);
  // Told on every call where the clip's pictures end: an export moves
  // forward only, and the preview mostly (playback, the warming ahead, a
  // step), so the decoder's frame threads decode no picture past the clip's
  // last one; in playback a 4K decoder's seven in flight went on being
  // decoded while the next clip began. A target after the end (the clip made
  // longer since) clears it.
  lease->decoder.set_end(clip_end(project, clip, *media, lease->decoder, export_pace));
  // Set on every call, so that an export on the editor's own pool leaves no
  // targets behind for the preview. An export asks for the ticks in turn
  // too: a clip of more pictures a second than the timeline leaves out the
  // ones no tick shows.
  const std::vector<std::int64_t> upcoming = frame_cache != nullptr || forward_only
                                                 ? upcoming_targets(project, clip, time, *lease->index)
                                                 : std::vector<std::int64_t>{};
  lease->decoder.set_upcoming(upcoming);
  // Behind the playhead (see Pace): a far target of a decoder that decodes
  // on to it.
  std::int64_t lag = 0;
  // The source time a tick of the clip takes (from the tick before at its end).
  std::int64_t step = 0;
  if (!upcoming.empty()) {
    step = upcoming.front() - ts;
  } else if (const auto before = picture_target(clip, {time - 1, project.timeline.frame_rate}, *lease->index)) {
    step = ts - *before;
  }
  // Where the clip's pictures go on from: the decoder's last, or a later one
  // the frame cache gave since (an earlier run or another clip of the file
  // decoded it). Counted from the decoder alone, a player behind it was
  // given the cache's copy of the same picture tick after tick, for seconds,
  // as taking it moved the decoder on no further. The warming ahead decodes
  // from the decoder's own.
  std::optional<std::int64_t> last = lease->decoder.position();
  if (!warm_only && lease->shown && *lease->shown <= ts && (!last || *last < *lease->shown))
    last = lease->shown;
  // A decoder already behind whose playhead has passed a keyframe it has not
  // reached shows that keyframe: decoding on from it to the tick's own
  // picture (every picture referred to on the way) held the player for up
  // to a group of pictures' time, a picture a second at each keyframe.
  std::optional<std::int64_t> jumped_to;
  if (step > 0 && last && *last < ts) {
    if (lease->decoder.decodes_on_to(*last, ts)) {
      lag = (ts - *last) / step;
    } else if (const auto keyframe = lease->index->keyframe_at_or_before(ts);
               !warm_only && pace != Pace::exact && !clip.reversed && lease->decoder.behind() && keyframe &&
               *keyframe > *last && (ts - *last) / step > 2) {
      jumped_to = keyframe;
    }
  }
  if (lag > 2 && warm_only) return std::nullopt;
  bool behind = !warm_only && (pace == Pace::behind || jumped_to);
  if (jumped_to) ts = *jumped_to;
  if (lag > 2 && !warm_only && pace != Pace::exact) {
    behind = true;
    // Two ticks on where the last tick came one after the one before (the
    // decoder kept up with it), so that a decoder that can catches up; else
    // the picture after the last one, answered by the next one decoded: a
    // tick on would pass over every other picture decoded (a 60 fps source
    // on a 24 fps timeline refers to every second one) and show half of
    // what the decoding gave.
    ts = std::min(ts, pace == Pace::behind ? next_picture(*lease->index, *last, step)
                                           : lease->index->picture_due_at(*last + 2 * step));
  }
  lease->decoder.set_behind(behind);

  Size target{media->width, media->height};
  if (frame_cache != nullptr) target = preview_size(target);
  // The preview's pictures of layouts that need converting are converted
  // straight to its size; an export's keep theirs.
  if (frame_cache != nullptr) {
    lease->decoder.set_converted_size(target.width, target.height);
  } else {
    lease->decoder.set_converted_size(0, 0);
  }

  const auto started = std::chrono::steady_clock::now();
  if (frame_cache != nullptr && target.width > 0 && target.height > 0) {
    if (warm_only && frame_cache->contains(cache_key, ts)) return std::nullopt;
    if (auto packed = frame_cache->get(cache_key, ts)) {
      log()->debug("preview frame cache hit us={} pts={}",
                   std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - started)
                       .count(),
                   ts);
      auto frame = unpack_yuv420p(std::move(*packed), target.width, target.height);
      if (!frame) return std::unexpected(frame.error());
      if (!warm_only) lease->shown = ts;
      frame->full_range = full_range;
      frame->matrix = matrix;
      return std::move(*frame);
    }
  }

  if (frame_cache == nullptr && forward_only) {
    // An export's layer outlives the decoder's next picture: the picture is
    // decoded into memory of its own (pictures done with, where the caller
    // gave the pool any), and the decoder keeps its copy for a target that
    // asks for it again.
    auto picture = lease->picture_at(ts, pool.take_spent());
    if (!picture) return std::unexpected(EngineError::decoder(picture.error().message()));
    if (!*picture) return std::nullopt;  // the stream ends before `ts` after all
    log()->debug(
        "decoded media frame ms={} pts={}",
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(), ts);
    return std::move(**picture);
  }

  // The picture stays held by the clip's decoder; it is copied only where the
  // result must own it.
  auto decoded = lease->held_picture_at(ts);
  if (!decoded) return std::unexpected(EngineError::decoder(decoded.error().message()));
  if (*decoded == nullptr) return std::nullopt;  // the stream ends before `ts` after all
  const DecodedFrame& picture = **decoded;
  if (!warm_only) lease->shown = picture.pts;
  log()->debug(
      "decoded media frame ms={} pts={}",
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count(),
      ts);
  if (frame_cache == nullptr) {
    // The layer may outlive the decoder's next picture, so it owns a copy,
    // made in the memory of pictures done with where the caller gave the pool
    // any.
    auto copy = copy_frame(picture, pool.take_spent());
    if (!copy) return std::unexpected(copy.error());
    return std::move(*copy);
  }

  DecodedFrame frame;
  if (target.width > 0 && target.height > 0 &&
      (picture.width != target.width || picture.height != target.height)) {
    auto scaled =
        decoder::video::scale_yuv420p(picture, target.width, target.height, pool.take_spent());
    if (!scaled) return std::unexpected(EngineError::decoder(scaled.error().message()));
    frame = std::move(*scaled);
  } else {
    frame = picture;
  }
  frame.full_range = full_range;
  frame.matrix = matrix;
  if (auto packed = pack_yuv420p(frame, frame_cache->spent_buffer())) {
    // A full writer queue or a stopped writer only costs a later decode.
    // A picture given early, while behind, is the one due at its own time.
    (void)frame_cache->put(cache_key, behind && picture.pts > ts ? picture.pts : ts, std::move(*packed));
  }
  return frame;
}

EngineResult<std::optional<Layer>> resolve_clip_layer(LayerContext& ctx, const models::Clip& clip,
                                                      std::int64_t time) {
  const std::uint32_t W = ctx.target.width;
  const std::uint32_t H = ctx.target.height;
  const double local =
      clip.local_offset(static_cast<double>(time) + static_cast<double>(ctx.time_offset));
  const models::ClipTransform transform =
      (ctx.transform_override && ctx.transform_override->first == clip.id)
          ? ctx.transform_override->second
          : clip.transform.sample(local);

  std::vector<compositor::LayerEffect> effects;
  for (const auto& instance : clip.effects) {
    if (auto effect = effect_layer_params(local, instance)) {
      compositor::effects::scale_lengths(effect->effect_id, effect->params, ctx.canvas_pixel);
      effect->canvas_pixel = ctx.canvas_pixel;
      effects.push_back(std::move(*effect));
    }
  }

  Layer layer;
  layer.effects = std::move(effects);
  layer.uv_rect = uv_of(clip);
  float cw = 0.0F;
  float ch = 0.0F;
  float fit = 1.0F;

  if (const auto* media_ref = clip.content.media()) {
    const models::MediaSource* media = ctx.project.media(media_ref->media);
    if (media != nullptr && media->is_image) {
      auto image = ctx.pool.open_image(media_ref->media, media->path);
      if (!image) return media_failed(ctx, clip, *media, image.error());
      cw = clip.crop.w * static_cast<float>(image->width);
      ch = clip.crop.h * static_cast<float>(image->height);
      layer.content = compositor::Rgba{std::move(image->pixels), image->width, image->height};
    } else {
      auto resolved = resolve_media_layer(ctx.project, ctx.frame_cache, ctx.pool, clip, time,
                                          ctx.warm_only, ctx.forward_only, ctx.pace);
      if (!resolved) {
        if (media == nullptr) return std::unexpected(resolved.error());
        return media_failed(ctx, clip, *media, resolved.error());
      }
      if (!*resolved) return std::optional<Layer>{};  // warm only and cached, or past the file's end
      DecodedFrame* frame = &**resolved;
      cw = clip.crop.w * static_cast<float>(frame->width);
      ch = clip.crop.h * static_cast<float>(frame->height);
      if (ctx.legacy_cpu_path) {
        auto rgba = frame_to_rgba(*frame);
        if (!rgba) return std::unexpected(rgba.error());
        layer.content = compositor::Rgba{
            std::make_shared<const std::vector<std::uint8_t>>(std::move(rgba->bytes)), rgba->width,
            rgba->height};
      } else {
        auto planes = frame_to_yuv_planes(std::move(*frame));
        if (!planes) return std::unexpected(planes.error());
        layer.content = compositor::Yuv420p{
            std::move(planes->y),
            std::move(planes->u),
            std::move(planes->v),
            planes->width,
            planes->height,
            planes->y_stride,
            planes->u_stride,
            planes->v_stride,
            planes->full_range,
            planes->matrix == decoder::video::YuvMatrix::Bt709 ? compositor::YuvMatrix::Bt709
                                                               : compositor::YuvMatrix::Bt601};
      }
    }
    fit = fit_scale(cw, ch, W, H);
  } else {
    const models::Generator* generator = clip.content.generated();
    if (ctx.generator_override != nullptr && ctx.generator_clip == clip.id)
      generator = ctx.generator_override;
    if (const auto* solid = generator->get_if<models::Generator::SolidColor>()) {
      layer.content =
          compositor::Solid{{solid->rgba[0], solid->rgba[1], solid->rgba[2], solid->rgba[3]}};
      cw = clip.crop.w * static_cast<float>(W);
      ch = clip.crop.h * static_cast<float>(H);
      fit = fit_scale(cw, ch, W, H);
      layer.uv_rect = {};
    } else if (generator->get_if<models::Generator::Text>() ||
               generator->get_if<models::Generator::Shape>()) {
      auto raster = ctx.raster.raster_generator(*generator, W, H);
      if (!raster) {
        log()->debug("generator produced no raster generator={}", generator_debug(*generator));
        return std::optional<Layer>{};
      }
      // Cropped or flipped, the item's own box is cut and mirrored where the
      // whole picture showed it.
      const bool untouched = clip.crop == models::CropRect{} && !clip.flip_h && !clip.flip_v;
      if (const auto box = untouched ? std::nullopt : drawn_box(*generator, *raster, W, H)) {
        const auto RW = static_cast<float>(raster->width);
        const auto RH = static_cast<float>(raster->height);
        const GeneratorBox kept = cropped_box(*box, clip.crop);
        // Whole pixels of the picture, so that the part is copied sharp.
        const float x0 = std::clamp(std::round(kept.x), 0.0F, RW);
        const float y0 = std::clamp(std::round(kept.y), 0.0F, RH);
        const float x1 = std::clamp(std::round(kept.x + kept.width), x0, RW);
        const float y1 = std::clamp(std::round(kept.y + kept.height), y0, RH);
        if (x1 <= x0 || y1 <= y0) return std::optional<Layer>{};
        layer.uv_rect = {x0 / RW, y0 / RH, x1 / RW, y1 / RH};
        if (clip.flip_h) std::swap(layer.uv_rect.u0, layer.uv_rect.u1);
        if (clip.flip_v) std::swap(layer.uv_rect.v0, layer.uv_rect.v1);
        layer.placement = placement_of_part(transform, RW, RH, {x0, y0, x1 - x0, y1 - y0}, W, H);
        layer.content = compositor::Rgba{std::move(raster->pixels), raster->width, raster->height};
        return std::optional<Layer>{std::move(layer)};
      }
      cw = clip.crop.w * static_cast<float>(raster->width);
      ch = clip.crop.h * static_cast<float>(raster->height);
      layer.content = compositor::Rgba{std::move(raster->pixels), raster->width, raster->height};
    } else if (generator->get_if<models::Generator::Adjustment>()) {
      layer.content = compositor::Adjustment{};
      layer.placement = LayerPlacement{};
      layer.placement.opacity = std::clamp(transform.opacity, 0.0F, 1.0F);
      layer.uv_rect = {};
      return std::optional<Layer>{std::move(layer)};
    } else {
      log()->debug("skipping unsupported generator for composite generator={}",
                   generator_debug(*generator));
      return std::optional<Layer>{};
    }
  }

  layer.placement = place(transform, cw * fit * transform.scale, ch * fit * transform.scale, W, H);
  return std::optional<Layer>{std::move(layer)};
}

EngineResult<std::vector<Layer>> resolve_layers(LayerContext& ctx,
                                                const models::RationalTime& tick) {
  const models::Timeline& timeline = ctx.project.timeline;
  begin_pool_tick(ctx, tick);
  std::vector<Layer> layers;
  for (const auto& track_id : timeline.order) {
    const models::Track* track = timeline.track(track_id);
    if (track == nullptr || track->kind == models::TrackKind::Audio || !track->enabled) continue;
    auto found = lift(track->clip_at(tick));
    if (!found) return std::unexpected(found.error());
    const models::Clip* clip = *found;
    if (clip == nullptr) continue;

    bool done = false;
    for (const auto& transition : track->transitions) {
      if (transition.left != clip->id && transition.right != clip->id) continue;
      const models::Clip* left = track->clip(transition.left);
      const models::Clip* right = track->clip(transition.right);
      if (left == nullptr || right == nullptr) break;
      const std::int64_t junction = left->timeline.end_value();
      if (junction != right->timeline.start.value || transition.duration <= 0) continue;
      const std::int64_t start = junction - transition.duration / 2;
      if (tick.value < start || tick.value - start >= transition.duration) continue;

      const float progress = std::clamp(
          static_cast<float>(tick.value - start) / static_cast<float>(transition.duration), 0.0F,
          1.0F);
      // Before the junction the incoming clip holds its first frame, after it
      // the outgoing clip holds its last.
      const std::int64_t left_time =
          std::clamp(tick.value, left->timeline.start.value, junction - 1);
      const std::int64_t right_time = std::clamp(
          tick.value, junction, std::max(junction, junction - 1 + right->timeline.duration.value));
      auto from = resolve_side(ctx, *left, left_time);
      if (!from) return std::unexpected(from.error());
      if (auto shared = share_cut_decoder(ctx, *left, *right, tick.value, junction); !shared)
        return std::unexpected(shared.error());
      auto to = resolve_side(ctx, *right, right_time);
      if (!to) return std::unexpected(to.error());
      if (*from && *to) {
        layers.push_back(Layer::transition(std::move(**from), std::move(**to),
                                           transition.transition_id, progress));
        done = true;
      }
      break;
    }
    if (done) continue;

    auto layer = resolve_clip_layer(ctx, *clip, tick.value);
    if (!layer) return std::unexpected(layer.error());
    if (*layer) layers.push_back(std::move(**layer));
  }
  return layers;
}

}  // namespace tarvane::engine
