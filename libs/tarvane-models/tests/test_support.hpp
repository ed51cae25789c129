#pragma once
// Small builders shared by the model tests.

#include <gtest/gtest.h>

#include "tarvane/models/models.hpp"

namespace tarvane::models::test {

inline RationalTime at24(std::int64_t v) { return RationalTime{v, {24, 1}}; }
inline TimeRange range24(std::int64_t start, std::int64_t duration) { return TimeRange{at24(start), at24(duration)}; }
inline TimeRange range_at(std::int64_t start, std::int64_t duration, Rational rate) {
  return TimeRange{{start, rate}, {duration, rate}};
}

// A 24/1 project with one Video track, one Audio track and one media item
// of `duration` ticks at `media_rate`.
struct Fixture {
  Project project = Project::new_("untitled", {24, 1});
  TrackId video;
  TrackId audio;
  MediaId media;

  explicit Fixture(std::int64_t duration = 1000, Rational media_rate = {24, 1}, bool is_image = false) {
    video = project.timeline.add_track(Track::new_(TrackKind::Video, "V1"));
    audio = project.timeline.add_track(Track::new_(TrackKind::Audio, "A1"));
    MediaSource m;
    m.id = next_media_id();
    m.path = "/media/clip.mp4";
    m.width = 1920;
    m.height = 1080;
    m.frame_rate = media_rate;
    m.duration = RationalTime{duration, media_rate};
    m.has_audio = true;
    m.is_image = is_image;
    media = project.insert_media(m);
  }

  TrackId add_track(TrackKind kind) { return project.timeline.add_track(Track::new_(kind, "T")); }

  ClipId add(TrackId track, std::int64_t src_start, std::int64_t src_len, std::int64_t at) {
    const Rational r = project.media(media)->frame_rate;
    auto id = project.add_clip(track, media, range_at(src_start, src_len, r), at24(at));
    EXPECT_TRUE(id.has_value()) << (id ? "" : id.error().message());
    return id.value_or(ClipId{});
  }

  const Clip& clip(ClipId id) { return *project.clip(id); }
};

inline std::string message_of(const ModelError& e) { return e.message(); }

}  // namespace tarvane::models::test
