// Keyframe value helpers of the inspector and the timeline clip view.

#include "logic/keyframe_logic.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "logic/keyframe_sampling.hpp"
#include "logic/layer_placement.hpp"

namespace tarvane::shell {
namespace {

std::string lower(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(
      text.data(), static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX))));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

// Whether a row's frame lies inside the clip: a trim may leave keys outside,
// kept for a trim back, but no control of the window leads there.
bool inside(const ui::ClipInfo& clip, const ui::KeyframeRow& row) {
  return row.tick >= clip.start && row.tick - clip.start < clip.duration;
}

}  // namespace

ui::KeyframeStatus keyframe_status(const ui::ClipInfo& clip, std::span<const ui::KeyframeRow> rows,
                                   std::int32_t frame) {
  ui::KeyframeStatus status;
  for (const auto& row : rows) {
    if (!inside(clip, row)) continue;
    status.has_keyframes = true;
    if (row.tick == frame) {
      status.easing = row.easing;
      status.on_keyframe = true;
    } else if (row.tick < frame) {
      status.prev = row.tick;
    } else if (status.next == -1) {
      status.next = row.tick;
    }
  }
  return status;
}

ui::SampledTransform sample_transform(const ui::ClipInfo& clip, std::int32_t frame) {
  const ClipTransform t = clip_transform_at(clip, frame);
  return ui::SampledTransform{.anchor_x = t.anchor_x,
                              .anchor_y = t.anchor_y,
                              .opacity = t.opacity,
                              .position_x = t.position_x,
                              .position_y = t.position_y,
                              .rotation = t.rotation,
                              .scale = t.scale,
                              .anchor_status = keyframe_status(clip, clip.kf_anchor, frame),
                              .opacity_status = keyframe_status(clip, clip.kf_opacity, frame),
                              .position_status = keyframe_status(clip, clip.kf_position, frame),
                              .rotation_status = keyframe_status(clip, clip.kf_rotation, frame),
                              .scale_status = keyframe_status(clip, clip.kf_scale, frame)};
}

ui::SampledAudio sample_audio(const ui::ClipInfo& clip, std::int32_t frame) {
  return ui::SampledAudio{.value = clip_volume_at(clip, frame),
                          .status = keyframe_status(clip, clip.kf_volume, frame)};
}

std::vector<std::int32_t> transform_keyframe_frames(const ui::ClipInfo& clip) {
  std::vector<std::int32_t> frames;
  for (const auto* list :
       {&clip.kf_position, &clip.kf_anchor, &clip.kf_scale, &clip.kf_rotation, &clip.kf_opacity}) {
    for (const auto& row : *list) {
      if (inside(clip, row)) frames.push_back(row.tick);
    }
  }
  std::ranges::sort(frames);
  const auto repeated = std::ranges::unique(frames);
  frames.erase(repeated.begin(), repeated.end());
  return frames;
}

std::pair<float, float> compensate_anchor(const ui::TimelineView& timeline,
                                          const ui::ClipInfo& clip, std::int32_t frame,
                                          float anchor_x, float anchor_y, float scale,
                                          float rotation) {
  const float w = canvas_side(timeline.canvas_width);
  const float h = canvas_side(timeline.canvas_height);
  ClipTransform t = clip_transform_at(clip, frame);
  t.scale = scale;
  t.rotation = rotation;
  const LayerPlacement p = clip_layer_placement(clip, t, w, h);
  const Vec2 rv = rotate({(0.5f - anchor_x) * p.width, (0.5f - anchor_y) * p.height},
                         rotation * kDegreesToRadians);
  return {(p.centre_x - rv.x - w / 2.0f) / w, (p.centre_y - rv.y - h / 2.0f) / h};
}

ui::ResolvedClip find_clip(const ui::TimelineView& timeline, std::string_view track_id,
                           std::string_view clip_id) {
  if (track_id.empty() || clip_id.empty()) return ui::ResolvedClip{};
  const auto track = std::ranges::find_if(timeline.tracks,
                                          [&](const ui::TrackRow& t) { return t.id == track_id; });
  if (track == timeline.tracks.end()) return ui::ResolvedClip{};
  const auto clip =
      std::ranges::find_if(track->clips, [&](const ui::ClipInfo& c) { return c.id == clip_id; });
  if (clip == track->clips.end()) return ui::ResolvedClip{};
  return ui::ResolvedClip{.found = true, .track_kind = track->kind, .clip = *clip};
}

bool audio_track_is_voice(const ui::TimelineView& timeline, std::string_view track_id) {
  return std::ranges::any_of(timeline.tracks, [&](const ui::TrackRow& t) {
    return t.id != track_id && t.kind == ui::kTrackKindAudio && t.duck_source;
  });
}

std::vector<std::string> filter_fonts(std::string_view query, std::span<const std::string> fonts) {
  if (query.empty()) return {fonts.begin(), fonts.end()};
  const std::string needle = lower(query);
  std::vector<std::string> kept;
  for (const auto& font : fonts) {
    if (lower(font).find(needle) != std::string::npos) kept.push_back(font);
  }
  return kept;
}

}  // namespace tarvane::shell
