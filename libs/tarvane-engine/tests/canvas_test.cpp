#include "tarvane/engine/canvas.hpp"

#include <gtest/gtest.h>

#include "engine_fixture.hpp"

using namespace tarvane;
using namespace tarvane::engine;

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
  void place_video(std::uint32_t w, std::uint32_t h, models::TrackKind kind = models::TrackKind::Video,
                   bool image = false) {
    const auto track = add_track(kind);
    const auto media = add_media();
    auto* m = project_mut().media_mut(media);
    m->width = w;
    m->height = h;
    m->is_image = image;
    if (image) {
      m->frame_rate = {1000, 1};
      m->duration = {5000, {1000, 1}};
      ASSERT_TRUE(engine->apply(act::AddClip{track, media, {{0, {1000, 1}}, {1000, {1000, 1}}}, t(0)}));
      return;
    }
    add_clip(track, media, 0, 10);
  }
  void aspect(models::CanvasAspect a) { project_mut().timeline.canvas.aspect = a; }
};

TEST_F(CanvasSizeTest, DefaultsTo1080pWithoutVideoMedia) {
  EXPECT_EQ(canvas_size(engine->project()), (Size{1920, 1080}));
  place_video(4000, 3000, models::TrackKind::Audio);
  place_video(4000, 3000, models::TrackKind::Video, /*image=*/true);
  EXPECT_EQ(canvas_size(engine->project()), (Size{1920, 1080}));
}

TEST_F(CanvasSizeTest, FollowsTheLargestVideoAndTheAspect) {
  place_video(1279, 719);
  EXPECT_EQ(canvas_size(engine->project()), (Size{1280, 720}));
  struct Case { models::CanvasAspect aspect; Size size; };
  place_video(1080, 1920);  // largest sides now 1279 x 1920: m = 1279
  for (const auto& c : std::vector<Case>{{models::CanvasAspect::Wide, {2274, 1280}},
                                         {models::CanvasAspect::Vertical, {1280, 2274}},
                                         {models::CanvasAspect::Square, {1280, 1280}},
                                         {models::CanvasAspect::Portrait, {1280, 1598}},
                                         {models::CanvasAspect::Cinematic, {2984, 1280}}}) {
    aspect(c.aspect);
    EXPECT_EQ(canvas_size(engine->project()), c.size) << static_cast<int>(c.aspect);
  }
}

TEST_F(CanvasSizeTest, DisabledVideoTracksCountAndOddSquaresRoundUp) {
  place_video(1081, 1081);
  project_mut().timeline.tracks.begin()->second.enabled = false;
  aspect(models::CanvasAspect::Wide);
  EXPECT_EQ(canvas_size(engine->project()), (Size{1922, 1082}));
}
