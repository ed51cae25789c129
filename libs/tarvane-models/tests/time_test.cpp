/*
 * Checks tick arithmetic, the conversions between rates and seconds, id text, error messages and
 * the id counters. Bad time input ends in one of three ways: checked_add and contains return an
 * error, the conversions saturate at the int64 limits, and a NaN or a zero in a rate gives 0. What
 * contains returns is an answer or an error, so a test dereferences it to read the answer and
 * leaves it bare to check for the error. The id counters are shared by the whole process, so draws
 * are compared with each other, not with fixed numbers.
 */
#include <limits>

#include <gtest/gtest.h>

#include "test_support.hpp"

namespace tarvane::models {
namespace {

TEST(RationalTime, CheckedAdd) {
  auto sum = RationalTime{10, {24, 1}}.checked_add({5, {24, 1}});
  ASSERT_TRUE(sum);
  EXPECT_EQ(*sum, (RationalTime{15, {24, 1}}));

  auto mismatch = RationalTime{10, {24, 1}}.checked_add({5, {25, 1}});
  ASSERT_FALSE(mismatch);
  // The error names the right operand's rate as expected and the left one's as got.
  EXPECT_EQ(mismatch.error().message(),
            "rate mismatch: expected Rational { num: 25, den: 1 }, got Rational { num: 24, den: 1 }");

  auto overflow = RationalTime{std::numeric_limits<std::int64_t>::max(), {24, 1}}.checked_add({1, {24, 1}});
  ASSERT_FALSE(overflow);
  EXPECT_EQ(overflow.error().message(), "time arithmetic overflow");
}

TEST(RationalTime, Rescale) {
  struct Case {
    std::int64_t value;
    Rational from;
    Rational to;
    std::int64_t expected;
  };
  // Rescaling multiplies by the ratio of the rates and rounds to the nearest tick: 10 at 24/1 is
  // about 12.49 at 30000/1001, so 12. Halves go away from zero, 0.5 to 1 and -1.5 to -2. A zero
  // numerator in the source rate or a zero denominator in the target gives 0.
  const Case cases[] = {
      {10, {24, 1}, {30000, 1001}, 12}, {5000, {1000, 1}, {24, 1}, 120}, {1, {48, 1}, {24, 1}, 1},
      {3, {48, 1}, {24, 1}, 2},         {-3, {48, 1}, {24, 1}, -2},      {12, {24, 1}, {48, 2}, 12},
      {7, {0, 1}, {24, 1}, 0},          {7, {24, 1}, {24, 0}, 0},        {7, {24, 1}, {24, 1}, 7},
  };
  for (const Case& c : cases) {
    const RationalTime r = RationalTime{c.value, c.from}.rescale(c.to);
    EXPECT_EQ(r.value, c.expected) << c.value << " " << c.from.num << "/" << c.from.den;
    EXPECT_EQ(r.rate, c.to);
  }
  // Far beyond any project: saturates instead of wrapping.
  EXPECT_EQ((RationalTime{std::numeric_limits<std::int64_t>::max(), {1, 1000}}.rescale({1000, 1}).value),
            std::numeric_limits<std::int64_t>::max());
}

TEST(RationalTime, SecondsAndTicksRoundHalvesAwayFromZero) {
  const Rational r25{25, 1};
  const Rational ntsc{30000, 1001};
  // The half ticks tell rounding rules apart: 0.25 s at 2/1 is 0.5 tick and gives 1, where
  // rounding to even would give 0; -1.5 gives -2, where adding a half and flooring would give -1.
  const struct {
    double seconds;
    Rational rate;
    std::int64_t ticks;
  } cases[] = {
      {1.0, r25, 25},
      {0.02, r25, 1},
      {0.01, ntsc, 0},   // 0.2997 tick
      {0.05, r25, 1},              // 1.25 ticks
      {0.5, Rational{3, 1}, 2},    // 1.5 ticks
      {-0.5, Rational{3, 1}, -2},  // -1.5 ticks
      {0.25, Rational{2, 1}, 1},   // half a tick
      {1.001, ntsc, 30},
      {1e300, r25, std::numeric_limits<std::int64_t>::max()},
      {-1e300, r25, std::numeric_limits<std::int64_t>::min()},
      {std::numeric_limits<double>::quiet_NaN(), r25, 0},
      {1.0, Rational{0, 1}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(seconds_to_ticks(c.seconds, c.rate), c.ticks) << c.seconds << " at " << c.rate.num;
  }
  // Ticks times denominator over numerator: 30 * 1001 / 30000 = 1.001.
  EXPECT_DOUBLE_EQ(ticks_to_seconds(30, ntsc), 1.001);
  EXPECT_DOUBLE_EQ(ticks_to_seconds(-25, r25), -1.0);
  EXPECT_EQ(ticks_to_seconds(25, Rational{1, 0}), 0.0);
}

TEST(TimeRange, ContainsAndOverlaps) {
  const TimeRange r = test::range24(100, 50);
  EXPECT_TRUE(*r.contains(test::at24(100)));
  EXPECT_TRUE(*r.contains(test::at24(149)));
  EXPECT_FALSE(*r.contains(test::at24(150)));
  // No dereference here: a time in another rate is an error, not a false answer.
  EXPECT_FALSE(r.contains({100, {25, 1}}));
  EXPECT_FALSE(test::range24(100, 50).overlaps(test::range24(150, 50)));
  // One tick longer than above, the first range now ends at 151 and shares tick 150 with the
  // second.
  EXPECT_TRUE(test::range24(100, 51).overlaps(test::range24(150, 50)));
  // An empty range overlaps nothing, even with its start well inside the other, which spans ticks
  // 90 to 139.
  EXPECT_FALSE(test::range24(100, 0).overlaps(test::range24(90, 50)));
  EXPECT_FALSE(*test::range24(100, 0).contains(test::at24(100)));
}

TEST(Ids, DisplayText) {
  EXPECT_EQ(to_string(ClipId{12}), "ClipId#12");
  EXPECT_EQ(fmt::format("{}", MarkerId{3}), "MarkerId#3");
  EXPECT_EQ(to_string(TrackId{4}), "TrackId#4");
  EXPECT_EQ(to_string(MediaId{9}), "MediaId#9");
}

TEST(ModelError, Messages) {
  // Of these fields only the number 3 reaches the message; the name and the extensions do not.
  ProjectSchema found{3, "tarvane.project", {"a", "b\"c"}};
  struct Case {
    ModelError error;
    const char* text;
  };
  const Case cases[] = {
      {ModelError::unsupported_schema(found, ProjectSchema::current()),
       "the project was made by a newer version of Tarvane (project format 3; this version opens "
       "formats 1 and 2)"},
      {ModelError::invalid_project_file("x"), "invalid project file: x"},
      {ModelError::project_file_unreadable("the file no longer exists"),
       "the file no longer exists"},
      {ModelError::unknown_track(TrackId{4}), "unknown track: TrackId#4"},
      {ModelError::unknown_media(MediaId{2}), "unknown media: MediaId#2"},
      {ModelError::unknown_clip(ClipId{7}), "unknown clip: ClipId#7"},
      {ModelError::unknown_marker(MarkerId{1}), "unknown marker: MarkerId#1"},
      {ModelError::overlap(TrackId{3}), "clip overlaps an existing clip on TrackId#3"},
      {ModelError::track_cannot_hold(TrackId{5}, TrackKind::Sticker),
       "track TrackId#5 (Sticker) cannot hold this clip"},
      {ModelError::track_cannot_hold(TrackId{2}, TrackKind::Audio),
       "track TrackId#2 (Audio) cannot hold this clip"},
      {ModelError::media_in_use(MediaId{9}),
       "media MediaId#9 is still referenced by one or more clips"},
      {ModelError::source_out_of_bounds(), "source range is outside the media bounds"},
      {ModelError::invalid_time_range(),
       "invalid time range (negative or zero duration where positive required)"},
      {ModelError::invalid_transform("scale must be positive"),
       "invalid transform: scale must be positive"},
      {ModelError::invalid_parameter("p"), "invalid parameter: p"},
      {ModelError::rate_mismatch({24, 1}, {25, 1}),
       "rate mismatch: expected Rational { num: 24, den: 1 }, got Rational { num: 25, den: 1 }"},
      {ModelError::time_overflow(), "time arithmetic overflow"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error.message(), c.text);
}

TEST(IdCounters, DrawAndRaise) {
  // Each kind counts on its own.
  const TrackId t1 = next_track_id();
  const ClipId c1 = next_clip_id();
  const TrackId t2 = next_track_id();
  // A clip id was drawn between the two, yet the track ids are consecutive.
  EXPECT_EQ(t2.value, t1.value + 1);
  EXPECT_EQ(next_clip_id().value, c1.value + 1);

  // Raising moves each counter past the largest id of its kind, never down.
  test::Fixture f;
  ClipId c = f.add(f.video, 0, 10, 0);
  Clip moved = *f.project.remove_clip(c);
  // place_clip keeps the id it is given, which is how an id far beyond the counter gets into the
  // project.
  moved.id = ClipId{c.value + 1000};
  moved.link = 5000;
  ASSERT_TRUE(f.project.timeline.place_clip(f.video, moved));
  Marker m{MarkerId{next_marker_id().value + 700}, test::at24(1), "m", MarkerColor::Red};
  ASSERT_TRUE(f.project.timeline.add_marker(m));
  f.project.id = 99999;
  raise_id_counters(f.project);
  EXPECT_GT(next_clip_id().value, c.value + 1000);
  EXPECT_GT(next_link_group(), 5000u);
  EXPECT_GT(next_marker_id().value, m.id.value);
  EXPECT_GT(next_project_id(), 99999u);
  // A project without tracks must not pull the track counter back: the next draw is one past this
  // one.
  const std::uint64_t before = next_track_id().value;
  raise_id_counters(Project::new_("x", {24, 1}));
  EXPECT_EQ(next_track_id().value, before + 1);
}

}  // namespace
}  // namespace tarvane::models
