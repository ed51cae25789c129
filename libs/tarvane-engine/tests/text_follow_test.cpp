// Captions and titles over the magnetic main lane stay over the words and
// pictures they were placed on through its ripple trims, deletes, inserts,
// retimes, rolls, slips and slides, in the one undo step of the edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <variant>

#include "engine_fixture.hpp"

namespace tarvane::engine {
namespace {

using namespace test_support;
using models::ClipId;
using models::TrackId;
using models::TrackKind;

using Span = std::pair<std::int64_t, std::int64_t>;

// V1 (the main lane) holds two 48-tick pictures from tick 100 of their file,
// each with its sound detached onto A1. Captions on T1, a title across the
// cut on T2, and a caption on a locked T3.
class TextFollowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    lane = add_track(TrackKind::Video);
    media = add_media(3000, true);
    for (int i = 0; i < 2; ++i) {
      pictures.push_back(add_clip(lane, media, 48 * i, 48, 100 + 48 * i));
      auto out = engine->apply(act::DetachAudio{pictures.back()});
      ASSERT_TRUE(out.has_value()) << out.error().message();
    }
    const auto captions = add_track(TrackKind::Text);
    for (const auto& [start, end] :
         {Span{0, 10}, Span{30, 40}, Span{40, 46}, Span{50, 60}, Span{90, 96}}) {
      text.push_back(add_text(captions, start, end - start));
    }
    text.push_back(add_text(add_track(TrackKind::Text), 20, 50));
    const auto locked = add_track(TrackKind::Text);
    text.push_back(add_text(locked, 50, 10));
    ASSERT_TRUE(engine->apply(act::SetTrackLocked{locked, true}));
  }
  // Each text clip's span, none for one that is gone.
  std::vector<std::optional<Span>> spans() const {
    std::vector<std::optional<Span>> out;
    for (const ClipId id : text) {
      const models::Clip* c = engine->project().clip(id);
      out.push_back(c ? std::optional{Span{c->timeline.start.value, c->timeline.end_value()}}
                      : std::nullopt);
    }
    return out;
  }
  TrackId lane;
  models::MediaId media;
  std::vector<ClipId> pictures, text;
};

TEST_F(TextFollowTest, TextKeepsToWhatTheMainLaneShowsThroughARipple) {
  const auto none = std::optional<Span>{};
  const auto at = [](std::int64_t s, std::int64_t e) { return std::optional{Span{s, e}}; };
  struct Case {
    const char* name;
    std::variant<act::TrimClip, act::RippleDelete, act::RippleInsert, act::PlaceSource> edit;
    std::vector<std::optional<Span>> after;  // of the captions, the title and the locked caption
  };
  const std::vector<std::optional<Span>> before = spans();
  const Case cases[] = {
      // [36, 48) goes: the caption there with it, the one across 36 ends there.
      {"tail in by 12",
       act::TrimClip{pictures[0], range(0, 36), models::LaterClips::Follow},
       {at(0, 10), at(30, 36), none, at(38, 48), at(78, 84), at(20, 58), at(50, 60)}},
      // [0, 12) goes; what it showed from 12 on starts at 0.
      {"head in by 12",
       act::TrimClip{pictures[0], range(12, 36), models::LaterClips::Follow},
       {none, at(18, 28), at(28, 34), at(38, 48), at(78, 84), at(8, 58), at(50, 60)}},
      {"tail out by 10",
       act::TrimClip{pictures[0], range(0, 58), models::LaterClips::Follow},
       {at(0, 10), at(30, 40), at(40, 46), at(60, 70), at(100, 106), at(20, 70), at(50, 60)}},
      {"head out by 10",
       act::TrimClip{pictures[0], range(-10, 58), models::LaterClips::Follow},
       {at(10, 20), at(40, 50), at(50, 56), at(60, 70), at(100, 106), at(30, 80), at(50, 60)}},
      // Alone, the picture's head leaves its sound whole: the text stays
      // with it, but for what would lie before the timeline's start.
      {"head in by 12 alone",
       act::TrimClip{pictures[0], range(12, 36), models::LaterClips::Follow, true},
       {none, at(18, 28), at(28, 34), at(38, 48), at(78, 84), at(8, 58), at(50, 60)}},
      {"tail in by 12 alone",
       act::TrimClip{pictures[0], range(0, 36), models::LaterClips::Follow, true},
       {at(0, 10), at(30, 40), at(40, 46), at(38, 48), at(78, 84), at(20, 70), at(50, 60)}},
      {"20 ticks inserted at the cut",
       act::RippleInsert{lane, media, range(0, 20), t(48)},
       {at(0, 10), at(30, 40), at(40, 46), at(70, 80), at(110, 116), at(20, 70), at(50, 60)}},
      {"a marked range inserted at the cut",
       act::PlaceSource{lane, media, range(0, 20), t(48), act::PlaceMode::Insert},
       {at(0, 10), at(30, 40), at(40, 46), at(70, 80), at(110, 116), at(20, 70), at(50, 60)}},
      {"first picture ripple-deleted",
       act::RippleDelete{pictures[0]},
       {none, none, none, at(2, 12), at(42, 48), at(0, 22), at(50, 60)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto applied = std::visit([&](const auto& edit) { return engine->apply(edit); }, c.edit);
    ASSERT_TRUE(applied.has_value()) << applied.error().message();
    EXPECT_EQ(spans(), c.after);
    // Every caption is still drawn over the pictures, one pushed off its
    // track too.
    const auto& order = engine->project().timeline.order;
    const auto lane_at = std::ranges::find(order, lane);
    for (const ClipId id : text) {
      const auto track = engine->project().timeline.track_of_clip(id);
      if (track) {
        EXPECT_GT(std::ranges::find(order, *track), lane_at) << id.value;
      }
    }
    // One undo puts every caption back.
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(spans(), before);
  }
}

// A change of speed of the first picture, the clips after it following:
// what was said over it is shown over the same words at their new times.
TEST_F(TextFollowTest, TextKeepsToThePicturesOfARetimedLaneClip) {
  const auto at = [](std::int64_t s, std::int64_t e) { return std::optional{Span{s, e}}; };
  const ClipId title = text[5];
  for (const std::int64_t key : {30, 50}) {
    ASSERT_TRUE(engine->apply(act::SetParamKeyframe{
        title, models::ClipParam::opacity(), t(key), models::ParamValue::scalar(0.5f), {}}));
  }
  const auto title_keys = [&] {
    std::vector<std::int64_t> ticks;
    for (const auto& k : *clip(title).transform.opacity.keyframes()) ticks.push_back(k.t);
    return ticks;
  };
  const std::vector<std::optional<Span>> before = spans();
  const std::vector<std::int64_t> keys_before = title_keys();
  struct Case {
    const char* name;
    std::variant<act::SetClipSpeed, act::SetSpeedCurve> edit;
    std::vector<std::optional<Span>> after;  // none: the pictures say where
    std::vector<std::int64_t> keys;          // of the title, from its start
  };
  const Case cases[] = {
      {"twice as fast",
       act::SetClipSpeed{pictures[0], {2, 1}, false, models::LaterClips::Follow},
       {at(0, 5), at(15, 20), at(20, 23), at(26, 36), at(66, 72), at(10, 46), at(50, 60)},
       {5, 16}},
      {"half as fast",
       act::SetClipSpeed{pictures[0], {1, 2}, false, models::LaterClips::Follow},
       {at(0, 20), at(60, 80), at(80, 92), at(98, 108), at(138, 144), at(40, 118), at(50, 60)},
       {20, 58}},
      {"a ramp", act::SetSpeedCurve{pictures[0], models::speed_curve_preset("hero"),
                                    models::LaterClips::Follow}},
  };
  // The picture the first picture's clip shows at a tick of the timeline
  // (its last one from its end on).
  const auto picture_at = [&](std::int64_t tick) {
    const models::Clip& shown = clip(pictures[0]);
    return shown.source_time_at(t(std::min(tick, shown.timeline.end_value() - 1)))->value().value;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int64_t> shown;  // at the bounds of the captions over the first picture
    for (const auto& span : std::span(before).first(3)) {
      for (const std::int64_t bound : {span->first, span->second})
        shown.push_back(picture_at(bound));
    }
    auto applied = std::visit([&](const auto& edit) { return engine->apply(edit); }, c.edit);
    ASSERT_TRUE(applied.has_value()) << applied.error().message();
    const std::vector<std::optional<Span>> now = spans();
    if (!c.after.empty()) {
      EXPECT_EQ(now, c.after);
      EXPECT_EQ(title_keys(), c.keys);
    } else {
      // Each bound of a caption lies on the tick nearest the picture it was on.
      const std::int64_t change = clip(pictures[0]).timeline.duration.value - 48;
      ASSERT_NE(change, 0);
      for (std::size_t i = 0; i < 3; ++i) {
        for (const std::size_t end : {0U, 1U}) {
          const std::int64_t bound = end == 0 ? now[i]->first : now[i]->second;
          const std::int64_t was = shown[2 * i + end];
          if (bound > 0) {
            EXPECT_LE(picture_at(bound - 1), was) << i;
          }
          EXPECT_GE(picture_at(bound + 1), was) << i;
        }
      }
      EXPECT_EQ(now[3], at(50 + change, 60 + change));
      EXPECT_EQ(now[6], at(50, 60));
    }
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(spans(), before);
    EXPECT_EQ(title_keys(), keys_before);
  }
}

// A roll, a slip or a slide keeps the lane's length: the text over the
// frames that went out goes with them (the rest of a caption held on past a
// clip's head stays with what follows), a slid picture takes its own along,
// and a slipped one's moves with its pictures inside it.
TEST_F(TextFollowTest, TextKeepsToWhatTheMainLaneShowsThroughARollASlipOrASlide) {
  // The second picture from further on in its file: its cut is a cut
  // between two takes, not a split that plays on.
  ASSERT_TRUE(engine->apply(act::SlipClip{pictures[1], t(-200)}));
  const auto none = std::optional<Span>{};
  const auto at = [](std::int64_t s, std::int64_t e) { return std::optional{Span{s, e}}; };
  struct Case {
    const char* name;
    std::variant<act::RollEdit, act::SlipClip, act::SlideClip> edit;
    std::vector<std::optional<Span>> after;  // of the captions, the title and the locked caption
  };
  const std::vector<std::optional<Span>> before = spans();
  const Case cases[] = {
      // [48, 58) of the second picture goes: its caption from 50 keeps 58 on.
      {"cut rolled 10 later",
       act::RollEdit{pictures[0], pictures[1], t(58), true},
       {at(0, 10), at(30, 40), at(40, 46), at(58, 60), at(90, 96), at(20, 70), at(50, 60)}},
      // [38, 48) of the first goes: its last words with it, the caption held
      // on into them ends at 38, the title across the cut stays.
      {"cut rolled 10 earlier",
       act::RollEdit{pictures[0], pictures[1], t(38), true},
       {at(0, 10), at(30, 38), none, at(50, 60), at(90, 96), at(20, 70), at(50, 60)}},
      {"cut rolled without its text", act::RollEdit{pictures[0], pictures[1], t(38)}, before},
      // The last caption's words slip past the picture's end.
      {"second picture slipped 10 later",
       act::SlipClip{pictures[1], t(10), true},
       {at(0, 10), at(30, 40), at(40, 46), at(60, 70), none, at(20, 70), at(50, 60)}},
      // The first caption's words begin before the picture now: the rest shows.
      {"second picture slipped 10 earlier",
       act::SlipClip{pictures[1], t(-10), true},
       {at(0, 10), at(30, 40), at(40, 46), at(48, 50), at(80, 86), at(20, 70), at(50, 60)}},
      {"second picture slid 10 earlier",
       act::SlideClip{pictures[1], t(38), true},
       {at(0, 10), at(30, 38), none, at(40, 50), at(80, 86), at(20, 70), at(50, 60)}},
      // The title starts over the first picture and goes with it.
      {"first picture slid 10 later",
       act::SlideClip{pictures[0], t(10), true},
       {at(10, 20), at(40, 50), at(50, 56), at(58, 60), at(90, 96), at(30, 80), at(50, 60)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto applied = std::visit([&](const auto& edit) { return engine->apply(edit); }, c.edit);
    ASSERT_TRUE(applied.has_value()) << applied.error().message();
    EXPECT_EQ(spans(), c.after);
    ASSERT_TRUE(engine->undo());
    EXPECT_EQ(spans(), before);
  }
}

// The two pictures are one take split at 48: a roll of that cut changes the
// pictures' cut but not one word heard, so no text changes.
TEST_F(TextFollowTest, ARollOfASplitThatPlaysOnLeavesTheText) {
  const std::vector<std::optional<Span>> before = spans();
  for (const std::int64_t at : {38, 58}) {
    auto applied = engine->apply(act::RollEdit{pictures[0], pictures[1], t(at), true});
    ASSERT_TRUE(applied.has_value()) << applied.error().message();
    EXPECT_EQ(spans(), before) << at;
    ASSERT_TRUE(engine->undo());
  }
}

// A slid picture's caption held on into the next picture, moved with it,
// ends where that picture's caption now begins.
TEST_F(TextFollowTest, ASlidCaptionThatMeetsOneThatStaysEndsWhereItBegins) {
  const auto captions = add_track(TrackKind::Text);
  const ClipId held = add_text(captions, 44, 8);
  const ClipId next = add_text(captions, 56, 6);
  auto applied = engine->apply(act::SlideClip{pictures[0], t(10), true});
  ASSERT_TRUE(applied.has_value()) << applied.error().message();
  const auto span = [&](ClipId id) {
    return Span{clip(id).timeline.start.value, clip(id).timeline.end_value()};
  };
  EXPECT_EQ(span(held), (Span{54, 58}));
  EXPECT_EQ(span(next), (Span{58, 62}));
}

}  // namespace
}  // namespace tarvane::engine
