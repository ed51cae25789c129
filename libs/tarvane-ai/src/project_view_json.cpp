#include <cmath>

#include "tarvane/ai/project_view.hpp"

namespace tarvane::ai::validate {

namespace {

using nlohmann::json;

// nlohmann writes NaN and infinities as null already; keeping them null here as well
// makes the in-memory value say the same as its text.
json number(double value) { return std::isfinite(value) ? json(value) : json(nullptr); }

struct ContentWriter {
  json& out;
  void operator()(const MediaContentView& v) const {
    out["content"] = "media";
    out["media"] = v.media;
    out["file"] = v.file;
    out["source_start_seconds"] = number(v.source_start_seconds);
    out["source_duration_seconds"] = number(v.source_duration_seconds);
  }
  void operator()(const TextContentView& v) const {
    out["content"] = "text";
    out["text"] = v.text;
  }
  void operator()(const SolidContentView& v) const {
    out["content"] = "solid";
    out["rgba"] = v.rgba;
  }
  void operator()(const ShapeContentView& v) const {
    out["content"] = "shape";
    out["shape"] = v.shape;
    out["rgba"] = v.rgba;
    out["width"] = number(v.width);
    out["height"] = number(v.height);
  }
  void operator()(const OtherContentView& v) const {
    out["content"] = "other";
    out["kind"] = v.kind;
  }
};

}  // namespace

json effect_json(const EffectView& effect) {
  json out = json::object();
  out["effect"] = effect.effect;
  if (!effect.params.empty()) {
    json params = json::object();
    for (const auto& [name, value] : effect.params) params[name] = number(value);
    out["params"] = std::move(params);
  }
  return out;
}

namespace {

json clip_json_within(const ClipView& clip, std::size_t& shot_budget) {
  json out = json::object();
  out["id"] = clip.id;
  out["start_seconds"] = number(clip.start_seconds);
  out["duration_seconds"] = number(clip.duration_seconds);
  out["start_frames"] = clip.start_frames;
  out["duration_frames"] = clip.duration_frames;
  std::visit(ContentWriter{out}, clip.content);
  if (clip.link) out["link"] = *clip.link;
  if (clip.speed) out["speed"] = number(*clip.speed);
  if (clip.reversed) out["reversed"] = true;
  if (clip.speed_ramp) out["speed_ramp"] = true;
  if (clip.pitch_follows_speed) out["pitch_follows_speed"] = true;
  if (clip.volume) out["volume"] = number(*clip.volume);
  if (clip.fade_in) out["fade_in"] = number(*clip.fade_in);
  if (clip.fade_out) out["fade_out"] = number(*clip.fade_out);
  if (clip.crop) {
    json crop = json::array();
    for (double v : *clip.crop) crop.push_back(number(v));
    out["crop"] = std::move(crop);
  }
  if (clip.flip_h) out["flip_h"] = true;
  if (clip.flip_v) out["flip_v"] = true;
  if (!clip.effects.empty()) {
    json effects = json::array();
    for (const auto& e : clip.effects) effects.push_back(effect_json(e));
    out["effects"] = std::move(effects);
  }
  if (clip.transition) out["transition"] = *clip.transition;
  if (clip.beats) {
    json beats;
    beats["first_seconds"] = number(clip.beats->first_seconds);
    beats["every_seconds"] = number(clip.beats->every_seconds);
    beats["count"] = clip.beats->count;
    out["beats"] = std::move(beats);
  }
  if (clip.transcribed) out["transcribed"] = true;
  if (!clip.shots.empty()) {
    const std::size_t shown = std::min({clip.shots.size(), kDescribedShotsPerClip, shot_budget});
    shot_budget -= shown;
    json shots = json::array();
    for (std::size_t i = 0; i < shown; ++i) shots.push_back(shot_json(clip.shots[i]));
    out["shots"] = std::move(shots);
    if (shown < clip.shots.size()) out["more_shots"] = clip.shots.size() - shown;
  }
  return out;
}

json track_json_within(const TrackView& track, std::size_t& shot_budget) {
  json clips = json::array();
  for (const auto& c : track.clips) clips.push_back(clip_json_within(c, shot_budget));
  json out = json::object();
  out["id"] = track.id;
  out["kind"] = track.kind;
  out["name"] = track.name;
  out["enabled"] = track.enabled;
  out["muted"] = track.muted;
  out["locked"] = track.locked;
  out["clips"] = std::move(clips);
  return out;
}

}  // namespace

json clip_json(const ClipView& clip) {
  std::size_t budget = kDescribedShotsPerClip;
  return clip_json_within(clip, budget);
}

json track_json(const TrackView& track) {
  std::size_t budget = kDescribedShots;
  return track_json_within(track, budget);
}

json shot_json(const ShotView& shot) {
  json out = json::object();
  out["start"] = number(shot.start_seconds);
  out["end"] = number(shot.end_seconds);
  out["start_frames"] = shot.start_frames;
  out["end_frames"] = shot.end_frames;
  out["source_start"] = number(shot.source_start_seconds);
  out["source_end"] = number(shot.source_end_seconds);
  out["steadiness"] = number(std::round(shot.steadiness * 100.0) / 100.0);
  out["sharpness"] = number(std::round(shot.sharpness * 100.0) / 100.0);
  if (!shot.description.empty()) out["description"] = shot.description;
  return out;
}

json marker_json(const MarkerView& marker) {
  json out = json::object();
  out["id"] = marker.id;
  out["at_seconds"] = number(marker.at_seconds);
  out["at_frames"] = marker.at_frames;
  if (!marker.name.empty()) out["name"] = marker.name;
  out["color"] = marker.color;
  return out;
}

json media_json(const MediaView& media) {
  json out = json::object();
  out["id"] = media.id;
  out["file"] = media.file;
  out["duration_seconds"] = number(media.duration_seconds);
  out["width"] = media.width;
  out["height"] = media.height;
  out["fps"] = number(media.fps);
  out["has_audio"] = media.has_audio;
  return out;
}

json canvas_json(const CanvasView& canvas) {
  json out = json::object();
  out["aspect"] = canvas.aspect;
  out["background"] = canvas.background;
  return out;
}

json project_json(const ProjectView& view) {
  json out = json::object();
  out["name"] = view.name;
  out["frame_rate_fps"] = number(view.frame_rate_fps);
  out["duration_seconds"] = number(view.duration_seconds);
  json tracks = json::array();
  std::size_t shot_budget = kDescribedShots;
  for (const auto& t : view.tracks) tracks.push_back(track_json_within(t, shot_budget));
  out["tracks"] = std::move(tracks);
  if (!view.markers.empty()) {
    json markers = json::array();
    for (const auto& m : view.markers) markers.push_back(marker_json(m));
    out["markers"] = std::move(markers);
  }
  if (view.canvas) out["canvas"] = canvas_json(*view.canvas);
  json media = json::array();
  for (const auto& m : view.media) media.push_back(media_json(m));
  out["media"] = std::move(media);
  return out;
}

json selection_json(const SelectionView& selection) {
  json out = json::object();
  out["selected_clips"] = selection.selected_clips;
  out["playhead_seconds"] = number(selection.playhead_seconds);
  if (selection.in_point_seconds) out["in_point_seconds"] = number(*selection.in_point_seconds);
  if (selection.out_point_seconds) out["out_point_seconds"] = number(*selection.out_point_seconds);
  return out;
}

}  // namespace tarvane::ai::validate
