#include "tarvane/ai/project_view.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "tarvane/ai/validate/number_text.hpp"
#include "tarvane/ai/validate/shared_checks.hpp"
#include "tarvane/models/clip_shots.hpp"
#include "tarvane/models/multicam.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::ai::validate {

namespace {

// The last component of the path, else the whole path.
std::string file_name(const std::filesystem::path& path) {
  std::filesystem::path name = path.filename();
  if (name.empty() && path.has_relative_path()) {
    // "clips/" names the folder "clips": look past the trailing separator.
    name = path.parent_path().filename();
  }
  if (name.empty() || name == "..") return support::path_text(path);
  return support::path_text(name);
}

double rate_fps(models::Rational rate) {
  if (rate.den == 0) return 0.0;
  return static_cast<double>(rate.num) / static_cast<double>(rate.den);
}

std::string_view shape_name(models::Shape shape) {
  return shape == models::Shape::Ellipse ? "ellipse" : "rectangle";
}

ClipContentView content_view(const models::Project& project, const models::ClipSource& content) {
  using G = models::Generator;
  if (const auto* m = content.media()) {
    MediaContentView v;
    v.media = m->media.value;
    models::Rational rate{24, 1};
    if (const models::MediaSource* media = project.media(m->media)) {
      v.file = file_name(media->path);
      rate = media->frame_rate;
    } else {
      v.file = "<missing>";
    }
    // The source may be counted finer than its file's pictures.
    if (m->source.start.rate.is_valid()) rate = m->source.start.rate;
    v.source_start_seconds = models::ticks_to_seconds(m->source.start.value, rate);
    v.source_duration_seconds = models::ticks_to_seconds(m->source.duration.value, rate);
    return v;
  }
  const G& g = *content.generated();
  if (const auto* t = g.get_if<G::Text>()) return TextContentView{t->content};
  if (const auto* s = g.get_if<G::SolidColor>()) return SolidContentView{s->rgba};
  if (const auto* s = g.get_if<G::Shape>()) {
    return ShapeContentView{std::string(shape_name(s->shape)), s->rgba,
                            static_cast<double>(s->width), static_cast<double>(s->height)};
  }
  if (g.get_if<G::Effect>()) return OtherContentView{"effect"};
  if (g.get_if<G::Filter>()) return OtherContentView{"filter"};
  if (g.get_if<G::Adjustment>()) return OtherContentView{"adjustment"};
  return OtherContentView{"sticker"};
}

// The pieces of the clip between the ticks where it starts showing another shot,
// each named by the shot its first picture is of.
void shot_views(const models::Project& project, const models::Clip& clip, ClipView& v) {
  const auto* source = clip.content.media();
  const models::MediaSource* media = source != nullptr ? project.media(source->media) : nullptr;
  const auto* shots = media != nullptr ? media->analysis.shots() : nullptr;
  if (shots == nullptr) return;
  v.shots_found = true;
  const models::Rational rate = project.timeline.frame_rate;
  // The shots count the footage's own frames, whatever rate the clip's range counts in.
  const models::Rational source_rate = media->frame_rate;
  std::vector<std::int64_t> edges =
      models::shot_change_ticks(clip, source_rate, models::shot_changes(*shots));
  edges.insert(edges.begin(), clip.timeline.start.value);
  edges.push_back(clip.timeline.end_value());
  const auto frame_at = [&](std::int64_t tick) {
    auto frame = clip.source_time_at(models::RationalTime{tick, rate}, source_rate);
    return frame && *frame ? (*frame)->value : source->source.start.rescale(source_rate).value;
  };
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const std::int64_t first = frame_at(edges[i]);
    const std::int64_t last = frame_at(edges[i + 1] - 1);
    const auto shot = std::find_if(shots->begin(), shots->end(),
                                   [&](const models::Shot& s) { return s.start <= first && first < s.end; });
    if (shot == shots->end()) continue;
    ShotView view;
    view.start_frames = edges[i];
    view.end_frames = edges[i + 1];
    view.start_seconds = models::ticks_to_seconds(edges[i], rate);
    view.end_seconds = models::ticks_to_seconds(edges[i + 1], rate);
    view.source_start_seconds = models::ticks_to_seconds(std::min(first, last), source_rate);
    view.source_end_seconds = models::ticks_to_seconds(std::max(first, last) + 1, source_rate);
    view.steadiness = shot->steadiness;
    view.sharpness = shot->sharpness;
    view.description = shot->description;
    v.shots.push_back(std::move(view));
  }
}

ClipView clip_view(const models::Project& project, const models::Track& track,
                   const models::Clip& clip) {
  const models::Rational rate = project.timeline.frame_rate;
  ClipView v;
  v.id = clip.id.value;
  v.start_frames = clip.timeline.start.value;
  v.duration_frames = clip.timeline.duration.value;
  v.start_seconds = models::ticks_to_seconds(v.start_frames, rate);
  v.duration_seconds = models::ticks_to_seconds(v.duration_frames, rate);
  v.content = content_view(project, clip.content);
  v.link = clip.link;
  if (clip.speed.num != clip.speed.den) {
    // A broken file may carry a zero denominator; the JSON writer turns the resulting
    // non-finite value into null.
    const double num = clip.speed.num;
    v.speed = clip.speed.den != 0 ? num / static_cast<double>(clip.speed.den)
                                  : (num == 0.0 ? std::nan("") : std::copysign(HUGE_VAL, num));
  }
  v.reversed = clip.reversed;
  v.speed_ramp = !clip.has_no_ramp();
  v.pitch_follows_speed = !clip.preserve_pitch;
  if (const float* volume = clip.volume.constant_value(); volume && *volume != 1.0f) {
    v.volume = static_cast<double>(*volume);
  }
  if (clip.fade_in > 0) v.fade_in = models::ticks_to_seconds(clip.fade_in, rate);
  if (clip.fade_out > 0) v.fade_out = models::ticks_to_seconds(clip.fade_out, rate);
  if (clip.crop != models::CropRect{}) {
    const models::CropRect& c = clip.crop;
    const float right = 1.0f - c.x - c.w;
    const float bottom = 1.0f - c.y - c.h;
    v.crop = std::array<double, 4>{c.x, c.y, right, bottom};
  }
  v.flip_h = clip.flip_h;
  v.flip_v = clip.flip_v;
  v.effects = effect_views(clip.effects);
  if (const models::Transition* t = track.transition_after(clip.id))
    v.transition = t->transition_id;
  if (const auto marks = clip.beat_ticks(); !marks.empty()) {
    const double first = models::ticks_to_seconds(marks.front(), rate);
    const double last = models::ticks_to_seconds(marks.back(), rate);
    const auto gaps = static_cast<double>(marks.size() - 1);
    v.beats = BeatsView{first, marks.size() > 1 ? (last - first) / gaps : 0.0, marks.size()};
  }
  if (track.kind == models::TrackKind::Video) shot_views(project, clip, v);
  // A multicam clip says the words of the angle it is heard from.
  if (const auto source = models::heard_source(project, clip)) {
    const models::MediaSource* media = project.media(source->media);
    v.transcribed = media != nullptr && media->analysis.transcript() != nullptr;
  }
  return v;
}

}  // namespace

std::map<std::string, double> effect_params(std::span<const models::EffectParamDef> params,
                                            const models::EffectInstance& instance) {
  std::map<std::string, double> out;
  for (const auto& def : params) {
    if (auto value = instance.sample_params(def.id, 0.0))
      out[std::string(def.id)] = static_cast<double>(*value);
  }
  return out;
}

std::vector<EffectView> effect_views(std::span<const models::EffectInstance> effects) {
  std::vector<EffectView> out;
  out.reserve(effects.size());
  for (const auto& instance : effects) {
    EffectView v{instance.effect_id, {}};
    // An id the catalogue does not know keeps its place (so later indexes still match)
    // but shows no parameters.
    if (auto def = instance.definition()) v.params = effect_params((*def)->params, instance);
    out.push_back(std::move(v));
  }
  return out;
}

ProjectView project_view(const models::Project& project) {
  const models::Timeline& tl = project.timeline;
  ProjectView v;
  v.name = project.name;
  v.frame_rate_fps = rate_fps(tl.frame_rate);
  std::int64_t end = 0;
  for (models::TrackId id : tl.order) {
    const models::Track* track = tl.track(id);
    if (track == nullptr) continue;
    end = std::max(end, track->end());
    TrackView t;
    t.id = track->id.value;
    t.kind = std::string(kind_name(track->kind));
    t.name = track->name;
    t.enabled = track->enabled;
    t.muted = track->muted;
    t.locked = track->locked;
    for (const models::Clip* clip : track->clips_sorted())
      t.clips.push_back(clip_view(project, *track, *clip));
    v.tracks.push_back(std::move(t));
  }
  v.duration_seconds = models::ticks_to_seconds(end, tl.frame_rate);
  for (const models::Marker& m : tl.markers) {
    v.markers.push_back(MarkerView{m.id.value,
                                   models::ticks_to_seconds(m.tick.value, tl.frame_rate),
                                   m.tick.value, m.name, std::string(models::to_string(m.color))});
  }
  if (tl.canvas != models::CanvasSettings{}) {
    v.canvas = CanvasView{std::string(models::to_string(tl.canvas.aspect)), tl.canvas.background};
  }
  for (const auto& [id, media] : project.media_pool) {
    MediaView m;
    m.id = id.value;
    m.file = file_name(media.path);
    m.duration_seconds = models::ticks_to_seconds(media.duration.value, media.frame_rate);
    m.width = media.width;
    m.height = media.height;
    m.fps = rate_fps(media.frame_rate);
    m.has_audio = media.has_audio;
    v.media.push_back(std::move(m));
  }
  return v;
}

}  // namespace tarvane::ai::validate
