#pragma once
// Layer resolution: the ordered list of compositor layers that shows one
// timeline tick at one render size. The preview, the prefetch of following
// ticks and every export frame go through it.
//
// Tracks are walked in timeline order (the first is drawn first and covered by
// later ones); Audio tracks and disabled tracks give nothing. Each clip gives
// at most one layer; an active transition gives one layer holding both sides.
// The first error of any clip fails the whole list: no partial frame. A
// media clip whose file cannot be read (missing, a device, damaged) is left
// out of a preview's list, so the rest of the frame still shows; an export
// refuses it, naming the file and why in words ("media file not found:
// {path}", "cannot read {path}: it is a device, not a file"). The part of a
// clip past the end of its file's pictures (a file shorter than its clips
// need, after a relink or a change on disk) gives no layer, in the preview
// and the export alike.

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "decoder_pool.hpp"
#include "frame_buffers.hpp"
#include "generator_raster.hpp"
#include "tarvane/compositor/canvas_spec.hpp"
#include "tarvane/compositor/layer.hpp"
#include "tarvane/engine/engine_error.hpp"
#include "tarvane/engine/placement.hpp"
#include "tarvane/models/clip_transform.hpp"
#include "tarvane/models/generator.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::cache {
class FrameCache;
}

namespace tarvane::engine {

using TransformOverride = std::optional<std::pair<models::ClipId, models::ClipTransform>>;

// How a preview's tick follows the one rendered before it. `exact`: a seek,
// or an export; every picture is the one due. `playing`: a step of playback.
// Where a decoder's last picture lies more than two ticks behind the tick's
// own, it is behind the playhead (a far target on the way to which every
// picture decoded was thrown away, and by the time it came the playhead was
// further still: the player fell behind with every tick and showed a picture
// a second). It then shows what it decodes, late: the next picture decoded
// after its last one, in a hurry (`VideoDecoder::set_behind`), until the
// playhead passes a keyframe; that keyframe is shown next, rather than
// decoding on from it to the tick's own picture. Two ticks after its last
// one where the tick came one after the one before (the decoder kept up
// with it), so that a decoder that can catches up. (Two ticks a picture
// where it cannot would fall behind as fast, the decoder's pace being the
// same, and show half the pictures.) `behind`: a step of playback after
// ticks passed over unshown, decoded in a hurry too.
enum class Pace : std::uint8_t { exact, playing, behind };

// The most ticks after the one rendered before that a tick of playback lies:
// a player that falls behind passes over up to this many between renders.
inline constexpr std::int64_t kPlaybackStep = 4;

// Everything one resolution reads or warms. References are borrowed for the
// call only.
struct LayerContext {
  const models::Project& project;
  // Present for the preview and the prefetch (frames are cached at the
  // preview size of their video); absent for an export (frames at their own size).
  cache::FrameCache* frame_cache = nullptr;
  DecoderPool& pool;
  GeneratorRasterizer& raster;
  // The render size; the background is the compositor's business.
  compositor::CanvasSpec target;
  bool legacy_cpu_path = false;
  // The live transform of one clip, used instead of its animated transform.
  TransformOverride transform_override;
  // Fraction of a tick (0..1) by which the exact frame time passes the tick;
  // only an export at a rate other than the timeline's uses it.
  float time_offset = 0.0F;
  // The live generated content of one clip, shown instead of its own.
  std::optional<models::ClipId> generator_clip;
  const models::Generator* generator_override = nullptr;
  // Only warming the caches (a prefetch): a picture the frame cache already
  // holds is not read, and its clip gives no layer.
  bool warm_only = false;
  // A preview: a media clip whose file cannot be read gives no layer instead
  // of failing the frame.
  bool leave_out_unreadable_media = false;
  // A preview in playback: the clips that start within a second have their
  // decoders opened ahead (DecoderPool::open_ahead).
  bool open_ahead = false;
  // How a preview's tick follows the one before (see Pace).
  Pace pace = Pace::exact;
  // An export: time only moves forward (each clip's decoder is told where
  // its pictures end, `VideoDecoder::set_end`, in the preview too).
  bool forward_only = false;
  // The side of a canvas pixel in the render: below 1 in the preview of a
  // canvas over 720 high, where the effects' lengths shrink with it.
  float canvas_pixel = 1.0F;
};

// The layers of `tick` (at the timeline rate), bottom to top. Each call begins
// a tick of the decoder pool (`DecoderPool::begin_tick`) with the clips it shows.
[[nodiscard]] EngineResult<std::vector<compositor::Layer>> resolve_layers(
    LayerContext& ctx, const models::RationalTime& tick);

// One clip shown at `time` (a tick value at the timeline rate): its layer, or
// nothing when the clip draws nothing (an unsupported or empty generated item).
[[nodiscard]] EngineResult<std::optional<compositor::Layer>> resolve_clip_layer(
    LayerContext& ctx, const models::Clip& clip, std::int64_t time);

// The decoded picture a media clip shows at `time`: from the frame cache when
// given (scaled to the preview size of its video, and stored there after a
// decode), else from the clip's decoder at the file's own size. Tick 0 of a
// file whose first timestamp is above zero (MPEG-TS) is its first picture: the
// stream's start time is added once, by the keyframe index. Nothing when
// `warm_only` and the frame cache holds the picture already, and nothing for
// a time past the file's last picture, nor when `warm_only` and the clip's
// decoder is behind (its picture would be thrown away). `forward_only` and
// `pace` as in LayerContext; a picture given for another time than the
// tick's is cached as the one due at its own.
[[nodiscard]] EngineResult<std::optional<DecodedFrame>> resolve_media_layer(
    const models::Project& project, cache::FrameCache* frame_cache, DecoderPool& pool,
    const models::Clip& clip, std::int64_t time, bool warm_only, bool forward_only = false, Pace pace = Pace::exact);

// The eight uniform slots of one effect at a clip-local time; nothing when
// the effect is not in the catalogue.
[[nodiscard]] std::optional<compositor::LayerEffect> effect_layer_params(
    double local_time, const models::EffectInstance& effect);

// Calls `visit` with each video picture of `layer`, both sides of a
// transition included.
template <typename Visit>
void for_each_video_picture(compositor::Layer& layer, const Visit& visit) {
  if (auto* picture = std::get_if<compositor::Yuv420p>(&layer.content)) {
    visit(*picture);
  } else if (auto* transition = std::get_if<compositor::Transition>(&layer.content)) {
    if (transition->from) for_each_video_picture(*transition->from, visit);
    if (transition->to) for_each_video_picture(*transition->to, visit);
  }
}

// The planes of a video picture done with (taken, the picture left empty),
// as a frame the decoder pool writes a later picture into.
inline decoder::video::VideoFrame spent_frame(std::vector<std::uint8_t> y, std::vector<std::uint8_t> u,
                                              std::vector<std::uint8_t> v) {
  decoder::video::VideoFrame frame;
  frame.planes.resize(3);
  frame.planes[0].data = std::move(y);
  frame.planes[1].data = std::move(u);
  frame.planes[2].data = std::move(v);
  return frame;
}

}  // namespace tarvane::engine
