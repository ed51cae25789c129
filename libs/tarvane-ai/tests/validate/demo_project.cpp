#include "validate/demo_project.hpp"

#include <stdexcept>

#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/track.hpp"

namespace tarvane::ai::validate::testing {

namespace {

using namespace models;

constexpr Rational kRate{30, 1};

RationalTime at(std::int64_t v, Rational r = kRate) { return RationalTime{v, r}; }

void add_track(Project& p, std::uint64_t id, TrackKind kind, const char* name) {
  Track t;
  t.id = TrackId{id};
  t.kind = kind;
  t.name = name;
  p.timeline.add_track(std::move(t));
}

void place(Project& p, std::uint64_t track, Clip clip) {
  if (!p.timeline.place_clip(TrackId{track}, std::move(clip)))
    throw std::logic_error("demo clip refused");
}

Clip media_clip(std::uint64_t id, std::uint64_t media, Rational media_rate,
                std::int64_t source_start, std::int64_t start, std::int64_t duration) {
  Clip c;
  c.id = ClipId{id};
  c.content = ClipSource::Media{MediaId{media},
                                TimeRange{at(source_start, media_rate), at(duration, media_rate)}};
  c.timeline = TimeRange{at(start), at(duration)};
  return c;
}

Clip generated_clip(std::uint64_t id, Generator g, std::int64_t start, std::int64_t duration) {
  Clip c;
  c.id = ClipId{id};
  c.content = std::move(g);
  c.timeline = TimeRange{at(start), at(duration)};
  return c;
}

}  // namespace

models::Project demo_project() {
  Project p = Project::new_("Demo", kRate);
  p.insert_media(
      MediaSource{MediaId{1}, "/media/interview.mp4", 1920, 1080, kRate, at(300), true, false});
  p.insert_media(MediaSource{MediaId{2}, "/media/song.mp3", 0, 0, Rational{25, 1}, at(250, {25, 1}),
                             true, false});
  add_track(p, 10, TrackKind::Audio, "Music");
  add_track(p, 11, TrackKind::Video, "Main");
  add_track(p, 12, TrackKind::Text, "Titles");
  add_track(p, 13, TrackKind::Sticker, "Overlay");
  place(p, 11, media_clip(100, 1, kRate, 0, 0, 90));
  Clip second = media_clip(101, 1, kRate, 90, 90, 60);
  second.effects.push_back(EffectInstance{"glow", {}});
  second.effects.push_back(EffectInstance{"retired_effect", {}});
  place(p, 11, std::move(second));
  p.timeline.track_mut(TrackId{11})
      ->transitions.push_back(Transition{ClipId{100}, ClipId{101}, "crossfade", 24});
  place(p, 10, media_clip(102, 2, Rational{25, 1}, 0, 0, 250));
  // The song clip is 250 source ticks at 25/1 but 300 timeline ticks long at 30/1.
  p.timeline.clip_mut(ClipId{102})->timeline.duration = at(300);
  TextStyle style;
  style.size = 48.0f;
  place(p, 12, generated_clip(103, Generator::Text{"Hello", style}, 30, 60));
  Generator::Shape shape;
  shape.shape = Shape::Ellipse;
  shape.rgba = {255, 0, 0, 255};
  shape.width = 300.0f;
  shape.height = 150.0f;
  place(p, 13, generated_clip(104, shape, 0, 60));
  Clip linked_video = media_clip(105, 1, kRate, 0, 200, 30);
  linked_video.link = 7;
  place(p, 11, std::move(linked_video));
  Clip linked_audio = media_clip(106, 1, kRate, 0, 300, 30);
  linked_audio.link = 7;
  place(p, 10, std::move(linked_audio));
  if (!p.timeline.add_marker(Marker{MarkerId{50}, at(60), "Intro", MarkerColor::Teal})) {
    throw std::logic_error("demo marker refused");
  }
  raise_id_counters(p);
  return p;
}

}  // namespace tarvane::ai::validate::testing
