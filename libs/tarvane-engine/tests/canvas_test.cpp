/*
 * Checks how the canvas size, the preview size and the timeline rate follow from the footage
 * placed on the timeline. The fixtures write a media entry's size and rate straight into the
 * project, then place a clip of it, since placing is what makes the project take its format from
 * the media. Expected values are exact, so they also pin down the rounding to even sides and whole
 * frames. The later tests undo and redo, showing that the format changes together with the edit
 * that caused it.
 */
#include "tarvane/engine/canvas.hpp"

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "tarvane/engine/timeline_rates.hpp"

using namespace tarvane;
using namespace tarvane::engine;

// Only the height is limited: 1080x1920 shrinks by 720/1920 to 405x720, and the odd 405 goes up to
// 406. A side that would scale to nothing still gets 2 pixels, a picture under the limit is only
// evened and not enlarged, and the largest 32-bit sides must not overflow while scaling.
TEST(PreviewSize, KeepsAtMost720RowsAndEvenSides) {
  struct Case { Size canvas, preview; };
  for (const auto& c : std::vector<Case>{{{1920, 1080}, {1280, 720}},
                                         {{1080, 1920}, {406, 720}},
                                         {{1, 1000}, {2, 720}},
                                         {{853, 479}, {854, 480}},
                                         {{4294967295u, 4294967295u}, {720, 720}}}) {
    EXPECT_EQ(preview_size(c.canvas), c.preview) << c.canvas.width << "x" << c.canvas.height;
  }
}

class CanvasSizeTest : public test_support::EngineTest {
 protected:
  // The track and the clip are separate undo steps, while the media entry written through
  // project_mut is none. Callers that undo a placement count on this.
  void place_video(std::uint32_t w, std::uint32_t h, models::TrackKind kind = models::TrackKind::Video,
                   bool image = false) {
    const auto track = add_track(kind);
    const auto media = add_media();
    auto* m = project_mut().media_mut(media);
    m->width = w;
    m->height = h;
    m->is_image = image;
    if (image) {
      // A still counts its length in milliseconds: 5000 ticks at 1000/1 are 5 s, of which the clip
      // takes the first one.
      m->frame_rate = {1000, 1};
      m->duration = {5000, {1000, 1}};
      ASSERT_TRUE(engine->apply(act::AddClip{track, media, {{0, {1000, 1}}, {1000, {1000, 1}}}, t(0)}));
      return;
    }
    add_clip(track, media, 0, 10);
  }
  // Set directly on the project, so it adds no undo step and leaves the kept size alone.
  void aspect(models::CanvasAspect a) { project_mut().timeline.canvas.aspect = a; }
};

// Sound tracks and stills give no size however large their media, so the default stays after both
// are placed.
TEST_F(CanvasSizeTest, DefaultsTo1080pWithoutVideoMedia) {
  EXPECT_EQ(canvas_size(engine->project()), (Size{1920, 1080}));
  place_video(4000, 3000, models::TrackKind::Audio);
  place_video(4000, 3000, models::TrackKind::Video, /*image=*/true);
  EXPECT_EQ(canvas_size(engine->project()), (Size{1920, 1080}));
}

TEST_F(CanvasSizeTest, KeepsTheFirstVideosFrameShapedByTheAspect) {
  place_video(1279, 719);
  EXPECT_EQ(canvas_size(engine->project()), (Size{1280, 720}));
  // A later portrait clip is fitted into the frame instead of widening it.
  place_video(1080, 1920);
  EXPECT_EQ(canvas_size(engine->project()), (Size{1280, 720}));
  // The long side is worked out from the unrounded 719, its fraction is dropped and an odd result
  // goes up to even. Wide: 719 * 16 / 9 = 1278.2, so 1278, where starting from the evened 720
  // would give 1280. Portrait: 719 * 5 / 4 = 898.75, so 898.
  struct Case { models::CanvasAspect aspect; Size size; };
  // m = 719, the short side of the first video.
  for (const auto& c : std::vector<Case>{{models::CanvasAspect::Wide, {1278, 720}},
                                         {models::CanvasAspect::Vertical, {720, 1278}},
                                         {models::CanvasAspect::Square, {720, 720}},
                                         {models::CanvasAspect::Portrait, {720, 898}},
                                         {models::CanvasAspect::Cinematic, {1678, 720}}}) {
    aspect(c.aspect);
    EXPECT_EQ(canvas_size(engine->project()), c.size) << static_cast<int>(c.aspect);
  }
}

TEST_F(CanvasSizeTest, AProjectFromBeforeTheKeptSizeKeepsTheSizeItShows) {
  // Written before the canvas kept a size: the largest footage, until a clip
  // is placed; then that size stays.
  const auto track = add_track();
  // Added on the project itself and not through engine->apply, so the canvas is left without a
  // kept size.
  for (const auto& [w, h, at] : {std::tuple{1920u, 1080u, 0}, std::tuple{1080u, 1920u, 10}}) {
    const auto media = add_media();
    project_mut().media_mut(media)->width = w;
    project_mut().media_mut(media)->height = h;
    ASSERT_TRUE(project_mut().add_clip(track, media, range(0, 10), t(at)));
  }
  // Width and height are each the largest found, here from different clips: 1920 of the first,
  // 1920 of the second.
  EXPECT_EQ(canvas_size(engine->project()), (Size{1920, 1920}));
  place_video(3840, 2160);
  EXPECT_EQ(canvas_size(engine->project()), (Size{1920, 1920}));
  EXPECT_TRUE(engine->undo());
  EXPECT_TRUE(engine->undo());
  EXPECT_FALSE(engine->project().timeline.canvas.has_size());
}

// If a disabled track didn't count, this would give the default 1920x1080. The wide side is 1081 *
// 16 / 9 = 1921.8, cut to 1921 and evened to 1922.
TEST_F(CanvasSizeTest, DisabledVideoTracksCountAndOddSquaresRoundUp) {
  place_video(1081, 1081);
  project_mut().timeline.tracks.begin()->second.enabled = false;
  aspect(models::CanvasAspect::Wide);
  EXPECT_EQ(canvas_size(engine->project()), (Size{1922, 1082}));
}

// Rates outside the list go to its nearest end, 15 to 24000/1001 and 120 to 60. A rate of zero has
// no nearest one and gives nothing.
TEST(TimelineRates, FootageTakesTheNearestTimelineRate) {
  struct Case { models::Rational footage; std::optional<models::Rational> rate; };
  for (const auto& c : std::vector<Case>{{{60, 1}, models::Rational{60, 1}},
                                         {{2997, 100}, models::Rational{30000, 1001}},
                                         {{1000, 33}, models::Rational{30, 1}},  // a variable-rate phone clip's mean
                                         {{48, 1}, models::Rational{50, 1}},
                                         {{15, 1}, models::Rational{24000, 1001}},
                                         {{120, 1}, models::Rational{60, 1}},
                                         {{0, 1}, std::nullopt}}) {
    EXPECT_EQ(nearest_timeline_rate(c.footage), c.rate) << c.footage.num << "/" << c.footage.den;
  }
}

class FootageFormatTest : public test_support::EngineTest {
 protected:
  // The rate is ignored for a still, which is counted at 1000/1, so callers may pass an empty one.
  models::MediaId media(std::uint32_t w, std::uint32_t h, models::Rational rate, bool image = false) {
    const auto id = add_media();
    auto* m = project_mut().media_mut(id);
    m->width = w;
    m->height = h;
    m->frame_rate = image ? models::Rational{1000, 1} : rate;
    m->duration = {image ? 5000 : 600, m->frame_rate};
    m->is_image = image;
    return id;
  }
  // Takes the first 60 ticks at the media's own rate: 1 s of 60 fps footage, 2 s at 30 fps, 60 ms
  // of a still. The place `at` is in timeline ticks.
  EngineResult<Outcome> place(models::TrackId track, models::MediaId id, std::int64_t at) {
    const models::Rational r = engine->project().media(id)->frame_rate;
    return engine->apply(act::AddClip{track, id, {{0, r}, {60, r}}, t(at)});
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> spans(models::TrackId track) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const auto* c : engine->project().timeline.track(track)->clips_sorted())
      out.emplace_back(c->timeline.start.value, c->timeline.end_value());
    return out;
  }
};

TEST_F(FootageFormatTest, TheFirstVideoSetsTheRateAndTheAutoCanvasInOneUndoStep) {
  const auto titles = add_track(models::TrackKind::Text);
  add_text(titles, 24, 24);
  const auto video = add_track(models::TrackKind::Video);
  // A still sets nothing.
  ASSERT_TRUE(place(video, media(4000, 3000, {}, /*image=*/true), 0));
  EXPECT_EQ(rate(), (models::Rational{24, 1}));
  EXPECT_FALSE(engine->project().timeline.canvas.has_size());
  const models::Project before = engine->project();

  ASSERT_TRUE(place(video, media(1080, 1920, {60, 1}), 48));
  EXPECT_EQ(rate(), (models::Rational{60, 1}));
  EXPECT_EQ(canvas_size(engine->project()), (Size{1080, 1920}));
  // The title keeps its time, not its ticks: 1 s to 2 s was 24 to 48 at 24 fps and is 60 to 120 at
  // 60 fps.
  EXPECT_EQ(spans(titles), (std::vector<std::pair<std::int64_t, std::int64_t>>{{60, 120}}));
  // The still's 60 ms (one frame at 24 fps) and the video, placed at 2 s for
  // its 60 frames.
  EXPECT_EQ(spans(video), (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 3}, {120, 180}}));

  // A second, larger video of another rate changes neither.
  ASSERT_TRUE(place(add_track(models::TrackKind::Video), media(3840, 2160, {25, 1}), 0));
  EXPECT_EQ(rate(), (models::Rational{60, 1}));
  EXPECT_EQ(canvas_size(engine->project()), (Size{1080, 1920}));

  for (int step = 0; step < 3; ++step) EXPECT_TRUE(engine->undo());  // clip, track, first video
  EXPECT_EQ(engine->project().timeline, before.timeline);
  // A single redo brings back the video, the rate and the moved titles together.
  EXPECT_TRUE(engine->redo());
  EXPECT_EQ(rate(), (models::Rational{60, 1}));
  EXPECT_EQ(spans(titles), (std::vector<std::pair<std::int64_t, std::int64_t>>{{60, 120}}));
}

TEST_F(FootageFormatTest, TheCanvasEditChangesTheRateAndMovesEveryClipInOneStep) {
  const auto video = add_track(models::TrackKind::Video);
  const auto clip = media(1920, 1080, {30, 1});
  ASSERT_TRUE(place(video, clip, 0));
  ASSERT_TRUE(place(video, clip, 60));
  ASSERT_EQ(rate(), (models::Rational{30, 1}));
  const models::Project before = engine->project();
  // Starts from the project's own settings, so the size kept from the first video goes along with
  // the new aspect.
  models::CanvasSettings canvas = before.timeline.canvas;
  canvas.aspect = models::CanvasAspect::Vertical;
  ASSERT_TRUE(engine->apply(act::SetCanvas{canvas, models::Rational{24000, 1001}}));
  EXPECT_EQ(rate(), (models::Rational{24000, 1001}));
  EXPECT_EQ(canvas_size(engine->project()), (Size{1080, 1920}));
  // Each 2 s clip fills 47.95 frames at 23.976: 47 of them, so that none
  // runs past its file, the second still meeting the first.
  EXPECT_EQ(spans(video), (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 47}, {47, 94}}));
  EXPECT_TRUE(engine->undo());
  EXPECT_EQ(engine->project().timeline, before.timeline);
  // A rate of zero refuses the whole edit: the valid aspect that comes with it isn't applied
  // either.
  EXPECT_FALSE(engine->apply(act::SetCanvas{canvas, models::Rational{0, 1}}));
  EXPECT_EQ(engine->project().timeline, before.timeline);
}
