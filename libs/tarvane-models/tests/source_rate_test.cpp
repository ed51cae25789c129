// A cut, a trim or a frame-rate change keeps the exact source time it
// means, so the parts of a split clip show every picture the whole showed.

#include "tarvane/models/source_rate.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "tarvane/models/frame_rate_change.hpp"
#include "test_support.hpp"

namespace tarvane::models {
namespace {

using namespace test;

TEST(ExactSourceRate, HoldsTheMediaPicturesAndEveryTimelineTick) {
  const struct {
    Rational source, timeline, speed;
    std::optional<Rational> rate;
  } cases[] = {
      {{30, 1}, {30, 1}, {1, 1}, Rational{30, 1}},
      {{30, 1}, {60, 1}, {1, 1}, Rational{60, 1}},
      {{30, 1}, {30, 1}, {3, 4}, Rational{120, 1}},  // a timeline tick is 0.75 of a picture
      {{30, 1}, {30, 1}, {2, 1}, Rational{30, 1}},
      {{60, 1}, {24000, 1001}, {1, 1}, Rational{24000, 1}},
      {{30000, 1001}, {30000, 1001}, {1, 1}, Rational{30000, 1001}},
      {{48, 2}, {24, 1}, {1, 1}, Rational{48, 2}},  // the same rate, as written
      {{30, 1}, {0, 1}, {1, 1}, std::nullopt},
      {{2147483647, 1}, {2147483646, 1}, {1, 1}, std::nullopt},  // would not fit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(exact_source_rate(c.source, c.timeline, c.speed), c.rate)
        << debug_text(c.source) << " on " << debug_text(c.timeline) << " at " << debug_text(c.speed);
  }
}

// One media item of `pictures` at `media_rate` on a timeline of `rate`, one
// clip of all of it at tick 0.
struct OneClip {
  Project project;
  TrackId video;
  MediaId media;
  ClipId clip;

  OneClip(Rational rate, Rational media_rate, std::int64_t pictures) : project(Project::new_("untitled", rate)) {
    video = project.timeline.add_track(Track::new_(TrackKind::Video, "V1"));
    MediaSource m;
    m.id = next_media_id();
    m.path = "/media/clip.mp4";
    m.frame_rate = media_rate;
    m.duration = {pictures, media_rate};
    m.has_audio = true;
    media = project.insert_media(m);
    clip = *project.add_clip(video, media, range_at(0, pictures, media_rate), {0, rate});
  }
};

// The picture (at the media rate) and the stream time (at a decoder's
// 1/15360 time base) shown at each tick from `begin` to `end`, by the clip
// of the track there. The last tick's stream time is left out: there the
// whole clip holds its last picture's start, and a part counted finer the
// time within that picture.
struct Picture {
  std::int64_t picture;
  std::int64_t stream;
  friend bool operator==(const Picture&, const Picture&) = default;
};

// The first tick at which two runs differ, none when they agree.
std::optional<std::int64_t> first_difference(const std::vector<Picture>& a, const std::vector<Picture>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i >= a.size() || i >= b.size() || !(a[i] == b[i])) return static_cast<std::int64_t>(i);
  }
  return std::nullopt;
}

std::vector<Picture> pictures_of(const Project& p, TrackId track, std::int64_t end, Rational media_rate,
                                 std::int64_t begin = 0) {
  std::vector<Picture> out;
  const Rational rate = p.timeline.frame_rate;
  for (std::int64_t t = begin; t < end; ++t) {
    const Clip* c = *p.timeline.track(track)->clip_at({t, rate});
    EXPECT_NE(c, nullptr) << t;
    if (c == nullptr) return out;
    const auto picture = *c->source_time_at({t, rate}, media_rate);
    const auto stream = *c->source_time_at({t, rate}, {15360, 1});
    out.push_back({picture->value, t + 1 < end ? stream->value : 0});
  }
  return out;
}

TEST(SplitClip, BothPartsShowEveryPictureOfTheWholeWhateverTheRates) {
  const struct {
    const char* name;
    Rational rate, media_rate;
    std::int64_t pictures;
    Rational speed;
    std::int64_t cut;
    bool reversed = false;
  } cases[] = {
      {"30 fps on 60, cut between two pictures", {60, 1}, {30, 1}, 900, {1, 1}, 899},
      {"0.75x, cut at 89.25 pictures", {30, 1}, {30, 1}, 300, {3, 4}, 119},
      {"0.75x on 30 fps, 29.97 media", {30, 1}, {30000, 1001}, 300, {3, 4}, 203},
      {"2x, 60 fps media on 24", {24, 1}, {60, 1}, 600, {2, 1}, 37},
      {"reversed, 30 fps on 60", {60, 1}, {30, 1}, 900, {1, 1}, 899, true},
      {"reversed at 0.75x", {30, 1}, {30, 1}, 300, {3, 4}, 119, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneClip s(c.rate, c.media_rate, c.pictures);
    ASSERT_TRUE(s.project.set_clip_speed(s.clip, c.speed, c.reversed));
    const std::int64_t length = s.project.clip(s.clip)->timeline.duration.value;
    const auto whole = pictures_of(s.project, s.video, length, c.media_rate);
    auto right = s.project.split_clip(s.clip, {c.cut, c.rate});
    ASSERT_TRUE(right) << right.error().message();
    EXPECT_EQ(first_difference(pictures_of(s.project, s.video, length, c.media_rate), whole), std::nullopt);
    // The parts together hold the whole source, and their sum is its length.
    const auto& left_source = s.project.clip(s.clip)->content.media()->source;
    const auto& right_source = s.project.clip(*right)->content.media()->source;
    const auto& [first, second] = c.reversed ? std::pair{right_source, left_source} : std::pair{left_source, right_source};
    EXPECT_EQ(first.end(), second.start);
    EXPECT_EQ(rescale_ticks(second.end_value(), second.start.rate, c.media_rate), c.pictures);
  }
}

// The picture of the media rate shown at each tick from `begin` to `end`,
// as the preview and the export find it: from the stream time at a
// decoder's 1/15360 time base, the last picture at or before it.
std::vector<std::int64_t> stream_pictures_of(const Project& p, TrackId track, std::int64_t end, Rational media_rate,
                                             std::int64_t begin = 0) {
  std::vector<std::int64_t> out;
  const Rational rate = p.timeline.frame_rate;
  for (std::int64_t t = begin; t < end; ++t) {
    const Clip* c = *p.timeline.track(track)->clip_at({t, rate});
    EXPECT_NE(c, nullptr) << t;
    if (c == nullptr) return out;
    const auto stream = *c->source_time_at({t, rate}, {15360, 1});
    out.push_back(stream->value * media_rate.num / (15360LL * media_rate.den));
  }
  return out;
}

// The first tick at which two runs of pictures differ, none when they agree.
std::optional<std::int64_t> first_difference(const std::vector<std::int64_t>& a, const std::vector<std::int64_t>& b) {
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) return static_cast<std::int64_t>(i);
  }
  return std::nullopt;
}

TEST(SplitClip, BothPartsOfARampShowEveryPictureOfTheWhole) {
  const struct {
    const char* preset;
    Rational rate, media_rate;
    std::vector<std::int64_t> cuts;
    bool reversed = false;
  } cases[] = {
      {"ramp_up", {30, 1}, {30, 1}, {119}},
      {"ramp_up", {30, 1}, {30, 1}, {1, 40, 41, 200, 271}},
      {"ramp_down", {60, 1}, {30, 1}, {333, 17}},
      {"ramp_up", {24000, 1001}, {60, 1}, {101}},
      {"ramp_up", {30, 1}, {30, 1}, {119}, true},
      {"ramp_down", {60, 1}, {30, 1}, {333, 17}, true},
      {"ramp_up", {30, 1}, {30, 1}, {1}, true},
      // Keys inside the clip: each part keeps them where the whole had them.
      {"montage", {30, 1}, {30, 1}, {77}},
      {"montage", {30, 1}, {30, 1}, {77, 120, 121, 3, 239}},
      {"bullet", {30, 1}, {30, 1}, {33, 200}},
      {"bullet", {60, 1}, {30, 1}, {89, 90, 133, 400}},
      {"hero", {30, 1}, {30, 1}, {150, 151}},
      {"montage", {30, 1}, {30, 1}, {77}, true},
      {"bullet", {30, 1}, {30, 1}, {33, 200}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.preset);
    OneClip s(c.rate, c.media_rate, 300);
    ASSERT_TRUE(s.project.set_speed_curve(s.clip, speed_curve_preset(c.preset)));
    s.project.clip_mut(s.clip)->reversed = c.reversed;
    const std::int64_t length = s.project.clip(s.clip)->timeline.duration.value;
    const auto whole = stream_pictures_of(s.project, s.video, length, c.media_rate);
    for (const std::int64_t cut : c.cuts) {
      SCOPED_TRACE(cut);
      const Clip* at = *s.project.timeline.track(s.video)->clip_at({cut, c.rate});
      ASSERT_NE(at, nullptr);
      ASSERT_TRUE(s.project.split_clip(at->id, {cut, c.rate}));
      EXPECT_EQ(first_difference(stream_pictures_of(s.project, s.video, length, c.media_rate), whole), std::nullopt);
    }
    // The parts' finer counts are saved and read back as they are.
    const auto text = persist::project_to_string(s.project);
    ASSERT_TRUE(text);
    const auto back = persist::project_from_string(*text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(back->timeline, s.project.timeline);
  }
}

TEST(SplitClip, EveryCutOfARampWithInnerKeysShowsEveryPictureOfTheWhole) {
  for (const char* preset : {"montage", "bullet"}) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(fmt::format("{}{}", preset, reversed ? ", reversed" : ""));
      OneClip s({30, 1}, {30, 1}, 300);
      ASSERT_TRUE(s.project.set_speed_curve(s.clip, speed_curve_preset(preset)));
      s.project.clip_mut(s.clip)->reversed = reversed;
      const std::int64_t length = s.project.clip(s.clip)->timeline.duration.value;
      const auto whole = stream_pictures_of(s.project, s.video, length, {30, 1});
      for (std::int64_t cut = 1; cut < length; ++cut) {
        Project cut_once = s.project;
        ASSERT_TRUE(cut_once.split_clip(s.clip, {cut, {30, 1}}));
        EXPECT_EQ(first_difference(stream_pictures_of(cut_once, s.video, length, {30, 1}), whole), std::nullopt)
            << "cut at " << cut;
      }
    }
  }
}

TEST(SplitClip, APartOfARampKeepsItsKeysWhereTheWholeHadThem) {
  // Montage over 240 ticks has its slowest key at tick 120; cut at 77, the
  // right part has it 43 ticks in, of 163, which thousandths cannot hold.
  OneClip s({30, 1}, {30, 1}, 300);
  ASSERT_TRUE(s.project.set_speed_curve(s.clip, speed_curve_preset("montage")));
  ASSERT_EQ(s.project.clip(s.clip)->timeline.duration.value, 240);
  const auto right = s.project.split_clip(s.clip, {77, {30, 1}});
  ASSERT_TRUE(right);
  const Clip& part = *s.project.clip(*right);
  EXPECT_EQ(part.speed_curve_span, 163);
  ASSERT_EQ(part.speed_curve.keyframes()->size(), 3u);
  EXPECT_EQ((*part.speed_curve.keyframes())[1].t, 43);
  EXPECT_EQ((*part.speed_curve.keyframes())[1].v, 0.5f);
  // A left part whose keys fall on thousandths of it keeps thousandths.
  EXPECT_EQ(s.project.clip(s.clip)->speed_curve_span, 1000);
}

// A part of a clip whose sound is rendered knows where it lies in the
// whole, through a second cut too, until an edit changes what it plays; a
// clip whose sound is read as it is needs no such note.
TEST(SplitClip, APartOfARenderedSoundKnowsWhereItLiesInTheWhole) {
  const struct {
    const char* name;
    const char* preset;
    Rational speed;
    bool reversed, denoise, noted;
  } cases[] = {
      {"ramp up", "ramp_up", {1, 1}, false, false, true},
      {"0.75x", nullptr, {3, 4}, false, false, true},
      {"reversed", nullptr, {1, 1}, true, false, true},
      {"noise reduction", nullptr, {1, 1}, false, true, true},
      {"as it is", nullptr, {1, 1}, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OneClip s({30, 1}, {30, 1}, 300);
    if (c.preset != nullptr) {
      ASSERT_TRUE(s.project.set_speed_curve(s.clip, speed_curve_preset(c.preset)));
    }
    if (c.speed != Rational{1, 1} || c.reversed) {
      ASSERT_TRUE(s.project.set_clip_speed(s.clip, c.speed, c.reversed));
    }
    s.project.clip_mut(s.clip)->denoise = c.denoise;
    const Clip whole = *s.project.clip(s.clip);
    const auto right = s.project.split_clip(s.clip, {100, {30, 1}});
    ASSERT_TRUE(right);
    const auto last = s.project.split_clip(*right, {160, {30, 1}});
    ASSERT_TRUE(last);
    for (const auto& [id, offset] : {std::pair{s.clip, 0}, std::pair{*right, 100}, std::pair{*last, 160}}) {
      const CutFrom* from = s.project.clip(id)->sound_cut_from();
      ASSERT_EQ(from != nullptr, c.noted) << offset;
      if (from == nullptr) continue;
      EXPECT_EQ(from->offset, offset);
      EXPECT_EQ(from->length, whole.timeline.duration.value);
      EXPECT_EQ(from->source, whole.content.media()->source);
      EXPECT_EQ(from->speed_curve, whole.speed_curve);
    }
    if (!c.noted) continue;
    // A part trimmed inward is still a slice of the whole, from its new
    // first tick, and so is one trimmed out again inside the whole.
    ASSERT_TRUE(s.project.trim_clip(*right, range_at(110, 45, {30, 1})));
    const CutFrom* trimmed = s.project.clip(*right)->sound_cut_from();
    ASSERT_NE(trimmed, nullptr);
    EXPECT_EQ(trimmed->offset, 110);
    EXPECT_EQ(trimmed->part_length, 45);
    EXPECT_EQ(trimmed->length, whole.timeline.duration.value);
    const auto piece = s.project.split_clip(*right, {130, {30, 1}});
    ASSERT_TRUE(piece);
    ASSERT_NE(s.project.clip(*piece)->sound_cut_from(), nullptr);
    EXPECT_EQ(s.project.clip(*piece)->sound_cut_from()->offset, 130);
    ASSERT_TRUE(s.project.trim_clip(*right, range_at(105, 25, {30, 1})));
    const CutFrom* out = s.project.clip(*right)->sound_cut_from();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->offset, 105);
    ASSERT_TRUE(s.project.trim_clip(s.clip, range_at(10, 90, {30, 1})));
    ASSERT_NE(s.project.clip(s.clip)->sound_cut_from(), nullptr);
    EXPECT_EQ(s.project.clip(s.clip)->sound_cut_from()->offset, 10);
    // Saved and read back while they hold.
    const auto text = persist::project_to_string(s.project);
    ASSERT_TRUE(text);
    int noted = 0;
    for (auto at = text->find("\"cut_from\""); at != std::string::npos; at = text->find("\"cut_from\"", at + 1)) ++noted;
    EXPECT_EQ(noted, 4);
    const auto back = persist::project_from_string(*text);
    ASSERT_TRUE(back) << back.error().message();
    for (const ClipId id : {s.clip, *right, *piece, *last}) {
      EXPECT_EQ(back->clip(id)->cut_from, s.project.clip(id)->cut_from);
      EXPECT_NE(back->clip(id)->sound_cut_from(), nullptr);
    }
  }
}

TEST(TrimClip, ARampTrimmedInwardShowsWhatItShowedThere) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "forwards");
    OneClip s({30, 1}, {30, 1}, 300);
    ASSERT_TRUE(s.project.set_speed_curve(s.clip, speed_curve_preset("ramp_up")));
    s.project.clip_mut(s.clip)->reversed = reversed;
    // A key on the picture at tick 150 stays on it.
    s.project.clip_mut(s.clip)->transform.opacity = Param::keyframed({{150, 0.5f, {}}});
    const std::int64_t length = s.project.clip(s.clip)->timeline.duration.value;
    const auto whole = stream_pictures_of(s.project, s.video, length, {30, 1});
    // The head, then the tail, then both at once.
    std::int64_t first = 0;
    std::int64_t end = length;
    for (const auto& [head, tail] : {std::pair{37, 0}, std::pair{0, 51}, std::pair{12, 9}}) {
      first += head;
      end -= tail;
      ASSERT_TRUE(s.project.trim_clip(s.clip, range_at(first, end - first, {30, 1})));
      const auto kept = std::vector<std::int64_t>(whole.begin() + first, whole.begin() + end);
      EXPECT_EQ(first_difference(stream_pictures_of(s.project, s.video, end, {30, 1}, first), kept), std::nullopt)
          << first << " to " << end;
      const Clip& trimmed = *s.project.clip(s.clip);
      EXPECT_EQ(trimmed.timeline.start.value + trimmed.transform.opacity.keyframes()->front().t, 150);
    }
  }
}

TEST(TrimClip, ARampDraggedOutwardPlaysWhatItAddsAtItsEdgeSpeedAndKeepsTheRest) {
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "forwards");
    // The middle 300 of 600 pictures, under "Ramp up" (0.4 at its head, 2.5
    // at its tail), with room in the file on both sides.
    OneClip s({30, 1}, {30, 1}, 600);
    ASSERT_TRUE(s.project.trim_clip(s.clip, range_at(150, 300, {30, 1})));
    ASSERT_TRUE(s.project.set_speed_curve(s.clip, speed_curve_preset("ramp_up")));
    s.project.clip_mut(s.clip)->reversed = reversed;
    const Clip was = *s.project.clip(s.clip);
    const std::int64_t start = was.timeline.start.value;
    const std::int64_t length = was.timeline.duration.value;
    const auto whole = stream_pictures_of(s.project, s.video, start + length, {30, 1}, start);
    // Pictures a tick at a speed of 1 on the curve.
    const double per_tick = 300.0 / (was.speed_curve_mean() * static_cast<double>(length));
    const struct {
      std::int64_t head, tail;
    } drags[] = {{20, 0}, {0, 30}, {20, 30}};
    for (const auto& d : drags) {
      SCOPED_TRACE(fmt::format("head {}, tail {}", d.head, d.tail));
      Project p = s.project;
      ASSERT_TRUE(p.trim_clip(s.clip, range_at(start - d.head, length + d.head + d.tail, {30, 1})));
      const auto now = stream_pictures_of(p, s.video, start + length + d.tail, {30, 1}, start - d.head);
      // Every tick it had shows what it showed.
      const auto kept = std::vector<std::int64_t>(now.begin() + d.head, now.begin() + d.head + length);
      EXPECT_EQ(first_difference(kept, whole), std::nullopt);
      // What the head adds runs at 0.4, the tail at 2.5 (each reversed: from
      // the other end of the source).
      const double head_pictures = std::abs(static_cast<double>(now[d.head] - now.front()));
      const double tail_pictures = std::abs(static_cast<double>(now.back() - now[d.head + length - 1]));
      EXPECT_NEAR(head_pictures, d.head * 0.4 * per_tick, 1.5);
      EXPECT_NEAR(tail_pictures, d.tail * 2.5 * per_tick, 1.5);
      // Dragged back, it shows what it showed before.
      ASSERT_TRUE(p.trim_clip(s.clip, range_at(start, length, {30, 1})));
      EXPECT_EQ(first_difference(stream_pictures_of(p, s.video, start + length, {30, 1}, start), whole), std::nullopt);
    }
    // Further than the file reaches at 2.5: refused, the clip left as it was.
    const auto past = s.project.trim_clip(s.clip, range_at(start, length + 70, {30, 1}));
    ASSERT_FALSE(past);
    EXPECT_EQ(past.error(), ModelError::source_out_of_bounds());
    EXPECT_EQ(*s.project.clip(s.clip), was);
  }
}

// A ramped part trimmed and pulled back out, still inside the clip it was
// cut from, shows there what the whole showed and still plays the whole's
// sound; past the whole's start what its head adds plays at the whole's
// first speed.
TEST(TrimClip, ARampedPartPulledBackOutShowsTheWholesRamp) {
  const struct {
    const char* preset;
    bool reversed;
  } cases[] = {{"ramp_up", false}, {"ramp_up", true}, {"montage", false}, {"bullet", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{}{}", c.preset, c.reversed ? ", reversed" : ""));
    // The middle 300 of 600 pictures, with room in the file on both sides.
    OneClip s({30, 1}, {30, 1}, 600);
    ASSERT_TRUE(s.project.trim_clip(s.clip, range_at(150, 300, {30, 1})));
    ASSERT_TRUE(s.project.set_speed_curve(s.clip, speed_curve_preset(c.preset)));
    s.project.clip_mut(s.clip)->reversed = c.reversed;
    const Clip whole = *s.project.clip(s.clip);
    const std::int64_t start = whole.timeline.start.value;
    const std::int64_t end = whole.timeline.end_value();
    const auto shown = stream_pictures_of(s.project, s.video, end, {30, 1}, start);
    const std::int64_t cut = start + 97;
    const auto right = s.project.split_clip(s.clip, {cut, {30, 1}});
    ASSERT_TRUE(right);
    const Clip as_cut = *s.project.clip(s.clip);
    // The left part's tail in, then out again part of the way and all of
    // it; the right part's head in, then out again part of the way.
    for (const auto& [id, first, last] :
         {std::tuple{s.clip, start, cut - 30}, std::tuple{s.clip, start, cut - 11},
          std::tuple{s.clip, start, cut}, std::tuple{*right, cut + 40, end},
          std::tuple{*right, cut + 5, end}}) {
      ASSERT_TRUE(s.project.trim_clip(id, range_at(first, last - first, {30, 1})));
      const auto kept = std::vector<std::int64_t>(shown.begin() + (first - start),
                                                  shown.begin() + (last - start));
      EXPECT_EQ(
          first_difference(stream_pictures_of(s.project, s.video, last, {30, 1}, first), kept),
          std::nullopt)
          << first << " to " << last;
      EXPECT_NE(s.project.clip(id)->sound_cut_from(), nullptr) << first << " to " << last;
    }
    // Pulled back to the cut, the left part is again as the cut made it.
    const Clip& left = *s.project.clip(s.clip);
    EXPECT_EQ(left.content.media()->source, as_cut.content.media()->source);
    EXPECT_EQ(left.speed_curve, as_cut.speed_curve);
    EXPECT_EQ(left.speed_curve_span, as_cut.speed_curve_span);

    // With the left part gone, the right part's head pulled 20 ticks past
    // the whole's start: the whole's ticks as they were, the head added at
    // the whole's first speed.
    ASSERT_TRUE(s.project.timeline.take_clip(s.clip));
    ASSERT_TRUE(s.project.trim_clip(*right, range_at(start - 20, end - start + 20, {30, 1})));
    const auto now = stream_pictures_of(s.project, s.video, end, {30, 1}, start - 20);
    EXPECT_EQ(first_difference(std::vector<std::int64_t>(now.begin() + 20, now.end()), shown),
              std::nullopt);
    const double per_tick = 300.0 / (whole.speed_curve_mean() * static_cast<double>(end - start));
    const float first_speed = whole.speed_curve.sample(0.0, 1.0f);
    EXPECT_NEAR(std::abs(static_cast<double>(now[20] - now.front())), 20 * first_speed * per_tick,
                1.5);
    EXPECT_EQ(s.project.clip(*right)->sound_cut_from(), nullptr);
  }
}

TEST(SplitClip, TheExactCutIsSavedAndReadBack) {
  OneClip s({60, 1}, {30, 1}, 900);
  auto right = s.project.split_clip(s.clip, {899, {60, 1}});
  ASSERT_TRUE(right);
  EXPECT_EQ(s.project.clip(*right)->content.media()->source, range_at(899, 901, {60, 1}));
  const auto text = persist::project_to_string(s.project);
  ASSERT_TRUE(text);
  const auto back = persist::project_from_string(*text);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(back->timeline, s.project.timeline);
}

TEST(SplitClip, RepeatedCutsOfAPartStayExact) {
  OneClip s({60, 1}, {30, 1}, 900);
  const auto whole = pictures_of(s.project, s.video, 1800, {30, 1});
  ClipId part = s.clip;
  for (const std::int64_t cut : {7, 299, 301, 1001, 1799}) {
    auto right = s.project.split_clip(part, {cut, {60, 1}});
    ASSERT_TRUE(right);
    part = *right;
  }
  EXPECT_EQ(first_difference(pictures_of(s.project, s.video, 1800, {30, 1}), whole), std::nullopt);
}

TEST(TrimClip, AnEdgeBetweenTwoPicturesShowsWhatTheWholeShowedThere) {
  OneClip s({60, 1}, {30, 1}, 900);
  const auto whole = pictures_of(s.project, s.video, 1800, {30, 1});
  ASSERT_TRUE(s.project.trim_clip(s.clip, range_at(301, 1800 - 301 - 3, {60, 1})));
  // The ticks the clip still covers show what they showed.
  const auto kept = std::vector<Picture>(whole.begin() + 301, whole.end() - 4);
  auto trimmed = pictures_of(s.project, s.video, 1800 - 3, {30, 1}, 301);
  trimmed.pop_back();
  EXPECT_EQ(first_difference(trimmed, kept), std::nullopt);
}

TEST(FrameRateChange, AClipThatPlaysItsFileNeverRunsPastItNorDrifts) {
  // 10 s of 60 fps: 239.76 ticks at 23.976, so 239 of them.
  OneClip s({60, 1}, {60, 1}, 600);
  ASSERT_TRUE(change_frame_rate(s.project.timeline, {24000, 1001}));
  EXPECT_EQ(s.project.clip(s.clip)->timeline.duration.value, 239);
  ASSERT_TRUE(change_frame_rate(s.project.timeline, {60, 1}));
  EXPECT_EQ(s.project.clip(s.clip)->timeline.duration.value, 600);

  // A 13.240 s clip followed by a second one it meets, through seven changes.
  OneClip t({25, 1}, {25, 1}, 331);
  const ClipId next = *t.project.add_clip(t.video, t.media, range_at(0, 100, {25, 1}), {331, {25, 1}});
  for (const Rational rate : {Rational{24000, 1001}, Rational{60, 1}, Rational{30000, 1001}, Rational{24, 1},
                              Rational{50, 1}, Rational{24000, 1001}, Rational{25, 1}}) {
    ASSERT_TRUE(change_frame_rate(t.project.timeline, rate));
    const Clip& a = *t.project.clip(t.clip);
    const Clip& b = *t.project.clip(next);
    EXPECT_LE(ticks_to_seconds(a.timeline.duration.value, rate), 13.24) << debug_text(rate);
    EXPECT_EQ(a.timeline.end_value(), b.timeline.start.value) << debug_text(rate);
  }
  EXPECT_EQ(t.project.clip(t.clip)->timeline.duration.value, 331);
  EXPECT_EQ(t.project.clip(next)->timeline, range_at(331, 100, {25, 1}));
}

TEST(SplitClip, AfterARateChangeTheCutIsStillExact) {
  OneClip s({60, 1}, {60, 1}, 600);
  ASSERT_TRUE(change_frame_rate(s.project.timeline, {24000, 1001}));
  const Rational rate{24000, 1001};
  const auto whole = pictures_of(s.project, s.video, 239, {60, 1});
  ASSERT_TRUE(s.project.split_clip(s.clip, {101, rate}));
  EXPECT_EQ(first_difference(pictures_of(s.project, s.video, 239, {60, 1}), whole), std::nullopt);
}

}  // namespace
}  // namespace tarvane::models
