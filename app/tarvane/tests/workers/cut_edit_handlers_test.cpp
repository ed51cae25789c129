#include <gtest/gtest.h>

#include "worker_fixture.hpp"
#include "workers/two_up.hpp"

using namespace tarvane;
using namespace tarvane::workers;
using namespace tarvane::workers::test;
using models::ClipId;
using models::TrackKind;

// Two shots of a scene, each a picture on V1 linked to its sound on A1:
//   V1  |-- v1 [0, 40) --|-- v2 [40, 80) --|
//   A1  |-- a1 [0, 40) --|-- a2 [40, 80) --|
// Each second shot shows its file from tick 100, so its cut can move
// either way.
class CutEditHandlersTest : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    video = add_track();
    audio = add_track(TrackKind::Audio);
    first = add_media(3000, true);
    second = add_media(3000, true);
    v1 = place(video, first, 0, 0);
    a1 = place(audio, first, 0, 0);
    v2 = place(video, second, 40, 100);
    a2 = place(audio, second, 40, 100);
    EXPECT_TRUE(engine->apply(engine::act::LinkClips{{v1, a1}}).has_value());
    EXPECT_TRUE(engine->apply(engine::act::LinkClips{{v2, a2}}).has_value());
  }
  ClipId place(models::TrackId track, models::MediaId media, std::int64_t start, std::int64_t source) {
    auto out = engine->apply(engine::act::AddClip{track, media, {t(source), t(40)}, t(start)});
    EXPECT_TRUE(out.has_value());
    return ClipId{out->change()->id};
  }
  std::int64_t source_start(ClipId c) const { return clip(c).content.media()->source.start.value; }

  models::TrackId video, audio;
  models::MediaId first, second;
  ClipId v1, a1, v2, a2;
};

TEST_F(CutEditHandlersTest, ARollMovesTheLinkedCutsOrThePictureAloneAsOneStep) {
  for (const bool magnet : {true, false}) {
    SCOPED_TRACE(magnet);
    state.magnet = magnet;
    const auto depth = undo_depth();
    run(cmd::CutEdit{cmd::CutEditKind::Roll, id(v1), id(v2), 50});
    EXPECT_EQ(undo_depth(), depth + 1);
    EXPECT_EQ(span(v1), (std::pair<std::int64_t, std::int64_t>{0, 50}));
    EXPECT_EQ(span(a1), (std::pair<std::int64_t, std::int64_t>{0, 50}));
    EXPECT_EQ(span(v2), (std::pair<std::int64_t, std::int64_t>{50, 80}));
    EXPECT_EQ(span(a2), (std::pair<std::int64_t, std::int64_t>{50, 80}));
    EXPECT_EQ(source_start(v2), 110);
    EXPECT_EQ(source_start(a2), 110);
    ASSERT_TRUE(engine->undo());

    // The J-cut: the picture's cut alone moves 10 later, the second shot's
    // sound comes in under the end of the first picture, both still in sync.
    run(cmd::CutEdit{cmd::CutEditKind::Roll, id(v1), id(v2), 50, true});
    EXPECT_EQ(span(v1), (std::pair<std::int64_t, std::int64_t>{0, 50}));
    EXPECT_EQ(span(a1), (std::pair<std::int64_t, std::int64_t>{0, 40}));
    EXPECT_EQ(span(v2), (std::pair<std::int64_t, std::int64_t>{50, 80}));
    EXPECT_EQ(span(a2), (std::pair<std::int64_t, std::int64_t>{40, 80}));
    EXPECT_EQ(source_start(v2) - clip(v2).timeline.start.value, source_start(a2) - clip(a2).timeline.start.value);
    ASSERT_TRUE(engine->undo());
  }
}

TEST_F(CutEditHandlersTest, SlipAndSlideMoveTheLinkedClipsTogether) {
  run(cmd::CutEdit{cmd::CutEditKind::Slip, id(v2), {}, -6});
  EXPECT_EQ(source_start(v2), 106);
  EXPECT_EQ(source_start(a2), 106);
  EXPECT_EQ(span(v2), (std::pair<std::int64_t, std::int64_t>{40, 80}));

  const models::ClipId v3 = place(video, first, 80, 500);
  const models::ClipId a3 = place(audio, first, 80, 500);
  ASSERT_TRUE(engine->apply(engine::act::LinkClips{{v3, a3}}).has_value());
  const auto depth = undo_depth();
  run(cmd::CutEdit{cmd::CutEditKind::Slide, id(v2), {}, 45});
  EXPECT_EQ(undo_depth(), depth + 1);
  for (const ClipId c : {v1, a1}) EXPECT_EQ(span(c), (std::pair<std::int64_t, std::int64_t>{0, 45}));
  for (const ClipId c : {v2, a2}) EXPECT_EQ(span(c), (std::pair<std::int64_t, std::int64_t>{45, 85}));
  for (const ClipId c : {v3, a3}) EXPECT_EQ(span(c), (std::pair<std::int64_t, std::int64_t>{85, 120}));
  EXPECT_EQ(source_start(v3), 505);
}

// The captions said over the two shots keep to their words through a roll,
// a slip or a slide with the magnet on; with it off, or where the picture's
// cut moves without its sound's, they stay where they are.
TEST_F(CutEditHandlersTest, TheCaptionsKeepToTheirWordsThroughARollASlipOrASlideWithTheMagnetOn) {
  ASSERT_EQ(engine->project().timeline.main_lane(), video);
  const models::TrackId captions = add_track(TrackKind::Text);
  const std::vector<ClipId> said{add_caption(captions, 30, 8), add_caption(captions, 42, 8),
                                 add_caption(captions, 60, 10)};
  using Spans = std::vector<std::pair<std::int64_t, std::int64_t>>;
  const auto spans = [&] {
    Spans out;
    for (const ClipId c : said) out.push_back(span(c));
    return out;
  };
  const Spans before = spans();
  struct Case {
    const char* name;
    bool magnet;
    cmd::CutEdit edit;
    Spans after;
  };
  const cmd::CutEdit roll{cmd::CutEditKind::Roll, id(v1), id(v2), 45};
  const Case cases[] = {
      // The second shot's first frames go, and the start of its first words.
      {"cut rolled 5 later", true, roll, {{30, 38}, {45, 50}, {60, 70}}},
      {"the same with the magnet off", false, roll, before},
      {"the picture's cut alone", true,
       cmd::CutEdit{cmd::CutEditKind::Roll, id(v1), id(v2), 45, true}, before},
      {"second shot slipped 5 later",
       true,
       cmd::CutEdit{cmd::CutEditKind::Slip, id(v2), {}, 5},
       {{30, 38}, {47, 55}, {65, 75}}},
      {"the picture slipped alone", true, cmd::CutEdit{cmd::CutEditKind::Slip, id(v2), {}, 5, true},
       before},
      // The first shot's last frames go under the second, which takes its
      // words along.
      {"second shot slid 5 earlier",
       true,
       cmd::CutEdit{cmd::CutEditKind::Slide, id(v2), {}, 35},
       {{30, 35}, {37, 45}, {55, 65}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.magnet = c.magnet;
    const auto depth = undo_depth();
    run(c.edit);
    ASSERT_EQ(poster->count<post::EditRefused>(), 0u);
    EXPECT_EQ(spans(), c.after);
    EXPECT_EQ(undo_depth(), depth + 1);
    run(cmd::Undo{});
    EXPECT_EQ(spans(), before);
  }
}

// While the cut is dragged: the frames on both sides of the new cut are
// drawn as the roll would make them, and nothing of the project, its
// history or its revisions changes.
TEST_F(CutEditHandlersTest, APreviewShowsBothSidesAndChangesNothing) {
  const models::Project before = engine->project();
  const auto depth = undo_depth();
  const auto revision = engine->revision();
  run(cmd::CutEdit{cmd::CutEditKind::Roll, id(v1), id(v2), 50, false, {}, true});
  EXPECT_EQ(engine->project(), before);
  EXPECT_EQ(undo_depth(), depth);
  EXPECT_EQ(engine->revision(), revision);
  EXPECT_EQ(rendered, (std::vector<std::int64_t>{49, 50}));
  EXPECT_EQ(poster->count<post::PreviewFrame>(), 1u);
  EXPECT_FALSE(renders_after(PreviewCommand{cmd::CutEdit{cmd::CutEditKind::Roll, id(v1), id(v2), 50, false, {}, true}}));
  EXPECT_TRUE(renders_after(PreviewCommand{cmd::CutEdit{cmd::CutEditKind::Roll, id(v1), id(v2), 50}}));
}

TEST(TwoUp, EachPictureAtHalfSizeInItsHalf) {
  const auto solid = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::PreviewFrame f{4, 4, {}, nullptr};
    for (int i = 0; i < 16; ++i) f.rgba.insert(f.rgba.end(), {r, g, b, 255});
    return f;
  };
  const engine::PreviewFrame out = two_up(solid(255, 0, 0), solid(0, 0, 255));
  ASSERT_EQ(out.width, 4u);
  ASSERT_EQ(out.height, 4u);
  std::string rows;
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 4; ++x) {
      const std::uint8_t* p = &out.rgba[(y * 4 + x) * 4];
      rows += p[0] == 255 ? 'r' : p[2] == 255 ? 'b' : p[0] == 0 && p[1] == 0 && p[2] == 0 ? '.' : '?';
    }
    rows += '/';
  }
  EXPECT_EQ(rows, "..../rrbb/rrbb/..../");
  EXPECT_EQ(two_up(engine::PreviewFrame{}, solid(0, 0, 255)).width, 0u);
}

TEST_F(CutEditHandlersTest, ARefusalIsSaidInTheWindowAndChangesNothing) {
  const models::Project before = engine->project();
  // The first shot's file has nothing before its first picture.
  run(cmd::CutEdit{cmd::CutEditKind::Slip, id(v1), {}, 3});
  EXPECT_EQ(engine->project(), before);
  const auto said = poster->all<post::EditRefused>();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said.front().message.find("Couldn't slip the clip: \""), std::string::npos) << said.front().message;
  EXPECT_NE(said.front().message.find("has no more pictures before its first one."), std::string::npos)
      << said.front().message;
}
