// One clip of the project as the user interface shows it (ui::ClipInfo).

#include "workers/clip_projection.hpp"

#include "tarvane/models/ducking.hpp"
#include "tarvane/models/multicam.hpp"

#include <algorithm>
#include <vector>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "logic/saturating.hpp"
#include "logic/speed_choices.hpp"
#include "records/ui_text_style.hpp"
#include "tarvane/models/clip_shots.hpp"
#include "tarvane/models/effect_catalog.hpp"

namespace tarvane::workers {
namespace {

using models::Clip;
using models::Generator;

constexpr std::int32_t kNoLimit = 536870911;  // 2^29 - 1

using shell::saturate_i32;

std::int32_t saturate_i32(std::uint32_t v) { return saturate_i32(static_cast<std::int64_t>(v)); }

// Nearest integer, halves away from zero, saturated to the 64-bit range.
std::int64_t round_half_away(double v) {
  return shell::saturate_from_double<std::int64_t>(std::round(v), shell::kI64Min, shell::kI64Max);
}

// Media ticks available at `media_rate`, played at `speed`, as the whole
// timeline ticks they fill (rounded down, as the model's trim counts an
// edge moved out: never more than the media holds).
std::int64_t media_to_timeline(std::int64_t available, models::Rational media_rate,
                               models::Rational timeline_rate, models::Rational speed) {
  if (!media_rate.is_valid() || !timeline_rate.is_valid() || !speed.is_valid() || available <= 0) return 0;
  // At a speed s the media plays as if counted at s times its rate.
  const __int128 per = static_cast<__int128>(speed.den) * media_rate.den * timeline_rate.num;
  const __int128 over = static_cast<__int128>(speed.num) * media_rate.num * timeline_rate.den;
  __int128 product = 0;
  if (__builtin_mul_overflow(static_cast<__int128>(available), per, &product)) {
    return std::numeric_limits<std::int64_t>::max();
  }
  const __int128 n = product / over;
  return n > std::numeric_limits<std::int64_t>::max() ? std::numeric_limits<std::int64_t>::max()
                                                      : static_cast<std::int64_t>(n);
}

ui::KeyframeRow row(const models::Easing& e, std::int64_t tick, float value, float value_y = 0.0f) {
  ui::KeyframeRow r;
  r.easing = static_cast<std::int32_t>(e.kind);
  // In the model's order (x1, y1, x2, y2), which is how the inspector reads them back.
  if (e.kind == models::Easing::Kind::Bezier) r.bezier = e.points;
  r.tick = saturate_i32(tick);
  r.value = value;
  r.value_y = value_y;
  return r;
}

std::vector<ui::KeyframeRow> rows(const models::Param& p, std::int64_t offset) {
  std::vector<ui::KeyframeRow> out;
  if (const auto* kf = p.keyframes())
    for (const auto& k : *kf) out.push_back(row(k.e, k.t + offset, k.v));
  return out;
}

// The ramp's points at thousandths of the clip, however finely a part of a
// split ramp counts them.
std::vector<ui::KeyframeRow> speed_rows(const Clip& clip) {
  std::vector<ui::KeyframeRow> out = rows(clip.speed_curve, 0);
  const double span = static_cast<double>(std::max<std::int64_t>(clip.speed_curve_span, 1));
  for (auto& r : out) r.tick = round_half_away(static_cast<double>(r.tick) * 1000.0 / span);
  return out;
}

std::vector<ui::KeyframeRow> rows(const models::Vec2Param& p, std::int64_t offset) {
  std::vector<ui::KeyframeRow> out;
  if (const auto* kf = p.keyframes())
    for (const auto& k : *kf) out.push_back(row(k.e, k.t + offset, k.v.x, k.v.y));
  return out;
}

std::string volume_envelope_path(const Clip& clip) {
  if (clip.volume.is_constant()) return {};
  std::string path;
  path.reserve(686);
  const double last =
      static_cast<double>(std::max<std::int64_t>(clip.timeline.duration.value - 1, 0));
  for (int i = 0; i <= 48; ++i) {
    const double x = i / 48.0 * 1000.0;
    const auto tick = round_half_away(i / 48.0 * last);
    const float v = clip.volume.sample(static_cast<double>(tick), 1.0f);
    const double y = (1.0 - std::min(1.0, std::max(static_cast<double>(v) / 2.0, 0.0))) * 1000.0;
    path += i == 0 ? fmt::format("M {:.1f} {:.1f}", x, y) : fmt::format(" L {:.1f} {:.1f}", x, y);
  }
  return path;
}

// Name, kind, content and size of a generated clip.
struct Generated {
  ui::ClipInfo& info;
  void operator()(const Generator::Text& t) const {
    info.name = "Text";
    info.kind = "text";
    info.text = t.content;
    info.style = ui::ui_text_style(t.style);
  }
  void operator()(const Generator::SolidColor& s) const {
    info.name = "Solid";
    info.kind = "solid";
    info.fill = s.rgba;
  }
  void operator()(const Generator::Shape& s) const {
    info.name = "Shape";
    info.kind = s.shape == models::Shape::Rectangle ? "rect" : "ellipse";
    info.fill = s.rgba;
    info.shape_width = s.width;
    info.shape_height = s.height;
  }
  void operator()(const Generator::Sticker&) const { info.name = "Sticker"; }
  void operator()(const Generator::Effect&) const { info.name = "Effect"; }
  void operator()(const Generator::Filter&) const { info.name = "Filter"; }
  void operator()(const Generator::Adjustment&) const { info.name = "Adjustment"; }
};

}  // namespace

// The file name without its last extension ("clip.final.mp4" reads
// "clip.final"; a name whose only dot leads, ".intro", stays whole).
std::string media_name(const models::MediaSource& m) {
  const std::string name = m.path.has_filename() ? m.path.stem().string() : std::string{};
  return name.empty() ? fmt::format("Media {}", m.id.value) : name;
}

std::string duration_label(const models::RationalTime& duration) {
  double s = models::ticks_to_seconds(duration.value, duration.rate);
  if (s < 0) s = 0;
  if (s < 60.0) return fmt::format("{:.1f}s", s);
  const auto total = round_half_away(s);
  if (total <= 3599) return fmt::format("{}:{:02}", total / 60, total % 60);
  return fmt::format("{}:{:02}:{:02}", total / 3600, (total / 60) % 60, total % 60);
}

std::string speed_label(const Clip& clip) {
  const bool ramp = !clip.has_no_ramp();
  if (clip.speed.num == clip.speed.den && !clip.reversed && !ramp) return {};
  std::vector<std::string> parts;
  const float factor = clip.speed.is_valid()
                           ? static_cast<float>(clip.speed.num) / static_cast<float>(clip.speed.den)
                           : 1.0f;
  const bool show = ramp || std::fabs(factor - 1.0f) > 1.1920929e-7f;
  if (show) {
    const float value = ramp ? factor * static_cast<float>(clip.speed_curve_mean()) : factor;
    std::string number = fmt::format("{:.2f}", value);
    if (number.find('.') != std::string::npos) {
      while (number.back() == '0') number.pop_back();
      if (number.back() == '.') number.pop_back();
    }
    parts.push_back(fmt::format("{}{}x", ramp ? "~" : "", number));
  }
  if (clip.reversed) parts.emplace_back("R");
  return fmt::format("{}", fmt::join(parts, " "));
}

std::pair<std::int32_t, std::int32_t> trim_room(const Clip& clip, const models::Project& project) {
  const auto* media_ref = clip.content.media();
  if (media_ref == nullptr) return {kNoLimit, kNoLimit};
  const models::MediaSource* media = project.media(media_ref->media);
  if (media == nullptr) return {0, 0};
  if (media->is_image) return {kNoLimit, kNoLimit};
  const models::Rational media_rate = media_ref->source.start.rate;
  const models::Rational timeline_rate = clip.timeline.start.rate;
  const std::int64_t head = media_ref->source.start.value;
  // The source may be counted finer than its file's pictures.
  const std::int64_t tail = models::rescale_ticks(media->duration.value, media->duration.rate, media_rate) -
                            media_ref->source.start.value - media_ref->source.duration.value;
  if (!clip.has_no_ramp()) {
    // An edge of a ramp moved out plays at the speed of the ramp there; the
    // left edge of a reversed one reaches into the source after its end.
    const double mean = clip.speed_curve_mean();
    const double length = static_cast<double>(std::max<std::int64_t>(clip.timeline.duration.value, 1));
    const double per_tick = static_cast<double>(media_ref->source.duration.value) / (mean * length);
    const auto room = [&](std::int64_t available, double at) {
      const double step = per_tick * static_cast<double>(clip.speed_curve.sample(at, 1.0f));
      if (!(step > 0.0) || available <= 0) return std::int32_t{0};
      return saturate_i32(static_cast<std::int64_t>(std::min(std::floor(static_cast<double>(available) / step), 2e9)));
    };
    const double end = static_cast<double>(clip.speed_curve_span);
    return {room(clip.reversed ? tail : head, 0.0), room(clip.reversed ? head : tail, end)};
  }
  // At the clip's speed; the left edge of a reversed clip reaches into the
  // source after its end.
  const models::Rational speed = clip.effective_speed();
  const std::int64_t left = clip.reversed ? tail : head;
  const std::int64_t right = clip.reversed ? head : tail;
  return {saturate_i32(media_to_timeline(left, media_rate, timeline_rate, speed)),
          saturate_i32(media_to_timeline(right, media_rate, timeline_rate, speed))};
}

// The timeline frames at the end of a media clip that lie past its file's end
// (a shorter file relinked), rounded up; 0 for a reversed clip, whose strips
// run the other way.
std::int32_t past_end(const Clip& clip, const models::Project& project) {
  const auto* media_ref = clip.content.media();
  if (media_ref == nullptr || clip.reversed) return 0;
  const models::MediaSource* media = project.media(media_ref->media);
  if (media == nullptr || media->is_image) return 0;
  const models::Rational rate = media_ref->source.start.rate;
  const std::int64_t excess =
      media_ref->source.end_value() - models::rescale_ticks(media->duration.value, media->duration.rate, rate);
  if (excess <= 0) return 0;
  const models::Rational speed = clip.effective_speed();
  const models::Rational timeline = clip.timeline.start.rate;
  if (!speed.is_valid() || !timeline.is_valid() || speed.num <= 0) return 0;
  const double frames = models::ticks_to_seconds(excess, rate) * speed.den / speed.num * timeline.num / timeline.den;
  return saturate_i32(static_cast<std::int64_t>(std::ceil(std::min(frames, 2e9))));
}

std::vector<ui::EffectRow> effect_rows(const std::vector<models::EffectInstance>& effects) {
  std::vector<ui::EffectRow> out;
  out.reserve(effects.size());
  for (const auto& instance : effects) {
    ui::EffectRow r;
    r.effect_id = instance.effect_id;
    const models::EffectDef* def = models::effect_catalog::find(instance.effect_id);
    if (def == nullptr) {
      r.name = instance.effect_id;
    } else {
      r.name = std::string(def->name);
      for (const auto& p : def->params) {
        r.params.push_back({std::string(p.name), std::string(p.id), p.max, p.min,
                            instance.param_value(p.id, 0.0).value_or(p.default_value)});
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<float> speed_curve_samples(const Clip& clip) {
  if (clip.has_no_ramp()) return {};
  std::vector<float> out;
  out.reserve(49);
  const double span = static_cast<double>(std::max<std::int64_t>(clip.speed_curve_span, 1));
  for (int i = 0; i <= 48; ++i) out.push_back(clip.speed_curve.sample(i / 48.0 * span, 1.0f));
  return out;
}

std::vector<float> ramp_source_times(const Clip& clip) {
  if (clip.has_no_ramp() || !clip.is_media()) return {};
  constexpr std::int64_t kPlaces = 64;
  // Places are added until the straight line between two of them misses the
  // time shown half-way by no more than this; a long clip's 65 evenly spaced
  // places lay its tiles several pictures off in the middle of a ramp.
  constexpr double kWithinSeconds = 0.000'25;
  constexpr std::size_t kMostPlaces = 2049;
  constexpr models::Rational kMicroseconds{1'000'000, 1};
  const std::int64_t last = std::max<std::int64_t>(clip.timeline.duration.value - 1, 0);
  const auto shown_at = [&](std::int64_t offset) -> std::optional<double> {
    const auto shown =
        clip.source_time_at({clip.timeline.start.value + offset, clip.timeline.start.rate}, kMicroseconds);
    if (!shown || !*shown) return std::nullopt;
    return static_cast<double>((*shown)->value) / 1'000'000.0;
  };
  struct Place {
    std::int64_t offset;
    double seconds;
    bool settled = false;  // the line from here to the next place holds
  };
  std::vector<Place> places;
  const std::int64_t even = std::min(last, kPlaces);
  for (std::int64_t i = 0; i <= even; ++i) {
    const std::int64_t offset = even == 0 ? 0 : i * last / even;
    if (const auto seconds = shown_at(offset)) places.push_back({offset, *seconds});
  }
  // Halve every stretch that misses, a round at a time, so that a budget
  // spent is spread over the whole clip.
  for (bool split = true; split && places.size() < kMostPlaces;) {
    split = false;
    std::vector<Place> finer;
    finer.reserve(std::min(2 * places.size(), kMostPlaces));
    for (std::size_t k = 0; k < places.size(); ++k) {
      Place& a = finer.emplace_back(places[k]);
      if (a.settled || k + 1 == places.size() || finer.size() + (places.size() - k) > kMostPlaces)
        continue;
      const Place& b = places[k + 1];
      const std::int64_t middle = a.offset + (b.offset - a.offset) / 2;
      const auto seconds = b.offset - a.offset < 2 ? std::nullopt : shown_at(middle);
      const double line = a.seconds + (b.seconds - a.seconds) *
                                          static_cast<double>(middle - a.offset) /
                                          static_cast<double>(b.offset - a.offset);
      if (!seconds || std::abs(line - *seconds) <= kWithinSeconds) {
        a.settled = true;
        continue;
      }
      finer.push_back({middle, *seconds});
      split = true;
    }
    places = std::move(finer);
  }
  std::vector<float> out;
  out.reserve(2 * places.size());
  for (const Place& place : places) {
    out.push_back(static_cast<float>(place.offset));
    out.push_back(static_cast<float>(place.seconds));
  }
  return out;
}

bool same_clip_store(const models::Track& a, const models::Track& b) {
  if (a.clips.empty() || b.clips.empty()) return a.clips.empty() && b.clips.empty();
  return a.clips.shares_store_with(b.clips);
}

TrackLinks track_links(std::span<const Clip* const> sorted) {
  TrackLinks out;
  std::map<std::uint64_t, TrackLinks::Group> groups;
  for (const Clip* clip : sorted) {
    if (!clip->link) continue;
    auto [group, fresh] = groups.try_emplace(*clip->link, TrackLinks::Group{*clip->link, 0, clip->id});
    ++group->second.count;
    // The first met in id order, as the whole timeline's count meets them.
    if (clip->id < group->second.first) group->second.first = clip->id;
    const auto* source = clip->content.media();
    if (source == nullptr || clip->reversed || !clip->has_no_ramp()) continue;
    const models::Rational speed = clip->effective_speed();
    if (!speed.is_valid()) continue;
    const double factor = static_cast<double>(speed.num) / static_cast<double>(speed.den);
    const double start = models::ticks_to_seconds(clip->timeline.start.value, clip->timeline.start.rate);
    const double in = models::ticks_to_seconds(source->source.start.value, source->source.start.rate);
    out.members.push_back({*clip->link, clip->id, source->media, start - in / factor});
  }
  std::stable_sort(out.members.begin(), out.members.end(),
                   [](const TrackLinks::Member& a, const TrackLinks::Member& b) { return a.group < b.group; });
  out.groups.reserve(groups.size());
  for (const auto& [group, entry] : groups) out.groups.push_back(entry);
  return out;
}

SyncOffsets sync_offsets(std::span<const TrackLinks* const> tracks, models::Rational rate) {
  // One list for every group, each group's members in the order met (by
  // track, then by start): a long timeline's links are most of its clips,
  // and a list of their own each would be an allocation each. Each track's
  // list is in group order already; merging them keeps the tracks' order
  // within a group.
  std::vector<TrackLinks::Member> members;
  std::size_t total = 0;
  for (const TrackLinks* t : tracks) total += t->members.size();
  members.reserve(total);
  for (const TrackLinks* t : tracks) {
    const auto middle = static_cast<std::ptrdiff_t>(members.size());
    members.insert(members.end(), t->members.begin(), t->members.end());
    std::inplace_merge(members.begin(), members.begin() + middle, members.end(),
                       [](const TrackLinks::Member& a, const TrackLinks::Member& b) { return a.group < b.group; });
  }
  const double half_frame = rate.num > 0 && rate.den > 0 ? 0.5 * rate.den / rate.num : 0.0;
  SyncOffsets out;
  for (auto first = members.begin(); first != members.end();) {
    auto last = first;
    while (last != members.end() && last->group == first->group) ++last;
    for (auto m = first; m != last; ++m) {
      for (auto partner = first; partner != last; ++partner) {
        if (partner->clip == m->clip || partner->media != m->media) continue;
        const double offset = m->anchor - partner->anchor;
        if (std::abs(offset) >= half_frame) out.emplace(m->clip, fmt::format("{:+.2f}s", offset));
        break;
      }
    }
    first = last;
  }
  return out;
}

std::set<models::ClipId> alone_in_link_group(std::span<const TrackLinks* const> tracks) {
  // Per group: how many clips, and the first met.
  std::map<std::uint64_t, std::pair<std::size_t, models::ClipId>> groups;
  for (const TrackLinks* t : tracks) {
    for (const TrackLinks::Group& g : t->groups) {
      auto& [count, first] = groups[g.group];
      if (count == 0) first = g.first;
      count += g.count;
    }
  }
  std::set<models::ClipId> out;
  for (const auto& [group, entry] : groups) {
    if (entry.first == 1) out.insert(entry.second);
  }
  return out;
}

namespace {

// The links of every track of the project, in the order of its track ids.
std::vector<TrackLinks> every_track_links(const models::Project& project) {
  std::vector<TrackLinks> out;
  for (const auto& [track_id, track] : project.timeline.tracks) out.push_back(track_links(track.clips_sorted()));
  return out;
}

std::vector<const TrackLinks*> pointers(const std::vector<TrackLinks>& links) {
  std::vector<const TrackLinks*> out;
  for (const TrackLinks& l : links) out.push_back(&l);
  return out;
}

}  // namespace

SyncOffsets sync_offsets(const models::Project& project) {
  const std::vector<TrackLinks> links = every_track_links(project);
  return sync_offsets(pointers(links), project.timeline.frame_rate);
}

std::set<models::ClipId> alone_in_link_group(const models::Project& project) {
  const std::vector<TrackLinks> links = every_track_links(project);
  return alone_in_link_group(pointers(links));
}

ui::ClipInfo clip_info(const Clip& clip, const models::Project& project,
                       const GeneratorExtents& extents) {
  ui::ClipInfo info;
  info.id = std::to_string(clip.id.value);
  if (clip.link) info.link = std::to_string(*clip.link);

  if (const auto* media_ref = clip.content.media()) {
    info.media = std::to_string(media_ref->media.value);
    info.heard_media = info.media;
    if (const models::MediaSource* media = project.media(media_ref->media)) {
      // The timeline names a media clip exactly as the library names its media.
      info.name = media_name(*media);
      info.content_width = saturate_i32(media->width);
      info.content_height = saturate_i32(media->height);
      // A picture whose sound was detached has none of its own to show.
      info.has_audio = media->has_audio && !clip.audio_detached;
      if (clip.multicam) {
        // A piece of a multicam clip says which angle it shows and plays
        // the chosen angle's sound.
        info.multicam_angles = static_cast<std::int32_t>(clip.multicam->angles.size());
        info.angle = static_cast<std::int32_t>(clip.multicam->angle) + 1;
        info.audio_angle = static_cast<std::int32_t>(clip.multicam->audio_angle) + 1;
        info.name = fmt::format("Angle {} · {}", info.angle, info.name);
        const auto heard = models::heard_source(project, clip);
        const models::MediaSource* sound = heard ? project.media(heard->media) : nullptr;
        info.has_audio = sound != nullptr && sound->has_audio && !clip.audio_detached;
        info.heard_media = heard ? std::to_string(heard->media.value) : std::string();
      }
      // A sound file has no pictures to show once each (its rate counts its length).
      if (!media->is_image && media->width > 0) {
        const models::Rational timeline = project.timeline.frame_rate;
        if (const auto slow = shell::every_picture_speed({media->frame_rate.num, media->frame_rate.den},
                                                         {timeline.num, timeline.den})) {
          info.every_picture_num = slow->num;
          info.every_picture_den = slow->den;
        }
      }
    } else {
      info.name = fmt::format("Clip {}", clip.id.value);
    }
    info.source_in_s =
        static_cast<float>(models::ticks_to_seconds(media_ref->source.start.value, media_ref->source.start.rate));
  } else if (const Generator* g = clip.content.generated()) {
    std::visit(Generated{info}, g->value);
    if (auto it = extents.find(clip.id); it != extents.end()) {
      const GeneratorExtent& e = it->second;
      info.content_width = saturate_i32(e.width);
      info.content_height = saturate_i32(e.height);
      if (e.box_width > 0.0f && e.box_height > 0.0f) {
        // The box's centre as an offset from the picture's centre.
        info.box_x = e.box_x + e.box_width / 2.0f - static_cast<float>(e.width) / 2.0f;
        info.box_y = e.box_y + e.box_height / 2.0f - static_cast<float>(e.height) / 2.0f;
        info.box_width = e.box_width;
        info.box_height = e.box_height;
      }
    }
  }

  info.start = saturate_i32(clip.timeline.start.value);
  info.start_num = clip.timeline.start.rate.num;
  info.start_den = clip.timeline.start.rate.den;
  info.duration = saturate_i32(clip.timeline.duration.value);
  info.duration_num = clip.timeline.duration.rate.num;
  info.duration_den = clip.timeline.duration.rate.den;
  std::tie(info.head_room, info.tail_room) = trim_room(clip, project);
  info.past_end = past_end(clip, project);
  info.duration_text = duration_label(clip.timeline.duration);
  info.speed_label = speed_label(clip);

  const models::ClipTransform transform = clip.transform.sample_at_tick(0);
  info.anchor_x = transform.anchor_point.x;
  info.anchor_y = transform.anchor_point.y;
  info.opacity = transform.opacity;
  info.position_x = transform.position.x;
  info.position_y = transform.position.y;
  info.rotation = transform.rotation;
  info.scale = transform.scale;
  info.crop_x = clip.crop.x;
  info.crop_y = clip.crop.y;
  info.crop_w = clip.crop.w;
  info.crop_h = clip.crop.h;
  info.flip_h = clip.flip_h;
  info.flip_v = clip.flip_v;

  info.volume = clip.volume.sample(0.0, 1.0f);
  info.has_volume_keys = !clip.volume.is_constant();
  const auto fade_rate = clip.timeline.start.rate;
  info.fade_in = static_cast<float>(models::ticks_to_seconds(clip.fade_in, fade_rate));
  info.fade_out = static_cast<float>(models::ticks_to_seconds(clip.fade_out, fade_rate));
  info.denoise = clip.denoise;
  info.preserve_pitch = clip.preserve_pitch;
  info.reversed = clip.reversed;

  info.speed = clip.speed.is_valid()
                   ? static_cast<float>(clip.speed.num) / static_cast<float>(clip.speed.den)
                   : 1.0f;
  info.has_ramp = !clip.has_no_ramp();
  info.ramp_average = static_cast<float>(clip.speed_curve_mean());

  for (std::int64_t b : clip.beat_ticks()) info.beats.push_back(saturate_i32(b));
  if (const auto* source = clip.content.media()) {
    if (const models::MediaSource* media = project.media(source->media)) {
      if (const auto* shots = media->analysis.shots()) {
        for (std::int64_t t :
             models::shot_change_ticks(clip, media->frame_rate, models::shot_changes(*shots))) {
          info.shot_changes.push_back(saturate_i32(t));
        }
      }
    }
  }
  const std::int64_t offset = clip.timeline.start.value;
  info.kf_position = rows(clip.transform.position, offset);
  info.kf_anchor = rows(clip.transform.anchor_point, offset);
  info.kf_scale = rows(clip.transform.scale, offset);
  info.kf_rotation = rows(clip.transform.rotation, offset);
  info.kf_opacity = rows(clip.transform.opacity, offset);
  info.kf_volume = rows(clip.volume, offset);
  // The level the user set, which a duck dips from: the inspector shows it.
  if (models::is_ducked(clip.volume)) {
    const models::Param own = models::without_ducking(clip.volume);
    info.ducked = true;
    info.own_volume = own.sample(0.0, 1.0f);
    info.kf_own_volume = rows(own, offset);
  }
  info.speed_points = speed_rows(clip);
  info.speed_samples = speed_curve_samples(clip);
  info.ramp_source_times = ramp_source_times(clip);
  info.effects = effect_rows(clip.effects);
  info.volume_path = volume_envelope_path(clip);
  return info;
}

}  // namespace tarvane::workers
