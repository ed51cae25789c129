// Multicam clips through the preview worker: the clip menu's and the keys'
// commands, their refusals in words, and the player's grid of every angle.

#include <gtest/gtest.h>

#include "worker_fixture.hpp"
#include "workers/angle_grid.hpp"

using namespace tarvane;
using namespace tarvane::workers;
using namespace tarvane::workers::test;
using models::ClipId;

namespace {

// A square picture of one colour.
engine::PreviewFrame solid(std::uint32_t side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  engine::PreviewFrame f{side, side, {}, nullptr};
  for (std::uint32_t i = 0; i < side * side; ++i) f.rgba.insert(f.rgba.end(), {r, g, b, 255});
  return f;
}

char colour_at(const engine::PreviewFrame& f, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &f.rgba[(static_cast<std::size_t>(y) * f.width + x) * 4];
  if (p[0] == 255 && p[1] == 200 && p[2] == 0) return 'o';  // the outline
  if (p[0] > 200 && p[2] < 50) return 'r';
  if (p[2] > 200 && p[0] < 50) return 'b';
  if (p[0] == 0 && p[1] == 0 && p[2] == 0) return '.';
  return '?';
}

}  // namespace

// Two cameras, both from tick 0 for 60 ticks, on the main lane and above it.
class MulticamEditsTest : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    lane = add_track();
    upper = add_track();
    red = add_media(3000, true);
    blue = add_media(3000, true);
    wide = add_clip(lane, red, 0, 60);
    close = add_clip(upper, blue, 0, 60);
    // Each angle's picture in its own colour, as the piece shows it.
    ctx.frames = FrameSource(
        [this](engine::Engine& e, const models::RationalTime& t) -> engine::EngineResult<engine::PreviewFrame> {
          const models::Track* track = e.project().timeline.track(lane);
          auto shown = track->clip_at(t);
          const bool is_red = shown && *shown != nullptr && (*shown)->content.media()->media == red;
          return is_red ? solid(36, 255, 0, 0) : solid(36, 0, 0, 255);
        },
        [](engine::Engine&, const models::RationalTime&) {});
  }
  ClipId piece_at(std::int64_t tick) {
    auto c = engine->project().timeline.track(lane)->clip_at(t(tick));
    return c && *c != nullptr ? (*c)->id : ClipId{};
  }

  models::TrackId lane, upper;
  models::MediaId red, blue;
  ClipId wide, close;
};

TEST_F(MulticamEditsTest, MadeCutAndShownAsAGridOfEveryAngle) {
  // A plain clip under the playhead shows as before.
  EXPECT_FALSE(multicam_grid_frame(*engine, ctx, 10));

  run(cmd::MulticamEdit{cmd::MulticamEditKind::Make, {id(wide), id(close)}});
  const ClipId whole = piece_at(10);
  ASSERT_TRUE(clip(whole).multicam);
  EXPECT_TRUE(engine->project().timeline.track(upper)->clips.empty());

  const auto grid = multicam_grid_frame(*engine, ctx, 10);
  ASSERT_TRUE(grid);
  ASSERT_EQ(grid->width, 36u);
  // Two cells side by side, the first outlined: the angle shown.
  EXPECT_EQ(colour_at(*grid, 9, 18), 'r');
  EXPECT_EQ(colour_at(*grid, 27, 18), 'b');
  EXPECT_EQ(colour_at(*grid, 0, 18), 'o');
  EXPECT_EQ(colour_at(*grid, 35, 18), 'b');
  EXPECT_EQ(colour_at(*grid, 18, 2), '.');
  // The grid's trials leave the project and its history as they were.
  const auto depth = undo_depth();
  EXPECT_EQ(clip(whole).multicam->angle, 0u);

  run(cmd::MulticamEdit{cmd::MulticamEditKind::CutToAngle, {id(whole)}, 20, 1});
  EXPECT_EQ(undo_depth(), depth + 1);
  const ClipId cut = piece_at(20);
  EXPECT_NE(cut, whole);
  EXPECT_EQ(clip(cut).content.media()->media, blue);
  const auto after = multicam_grid_frame(*engine, ctx, 30);
  ASSERT_TRUE(after);
  EXPECT_EQ(colour_at(*after, 35, 18), 'o');
  EXPECT_EQ(colour_at(*after, 0, 18), 'r');

  // Refused in words, nothing changed.
  const models::Project before = engine->project();
  run(cmd::MulticamEdit{cmd::MulticamEditKind::CutToAngle, {id(cut)}, 40, 2});
  EXPECT_EQ(engine->project(), before);
  const auto said = poster->all<post::EditRefused>();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said.front().message, "Couldn't cut to the angle: the multicam clip has 2 angles, not 3.");

  run(cmd::MulticamEdit{cmd::MulticamEditKind::AudioAngle, {id(whole)}, 0, 1});
  EXPECT_EQ(clip(cut).multicam->audio_angle, 1u);
  run(cmd::MulticamEdit{cmd::MulticamEditKind::Flatten, {id(cut)}});
  EXPECT_FALSE(clip(cut).multicam);
  EXPECT_FALSE(multicam_grid_frame(*engine, ctx, 30));
}

TEST(AngleGrid, NineAnglesFillThreeRowsAndAMissingOneIsBlack) {
  std::vector<engine::PreviewFrame> angles(9, solid(90, 255, 0, 0));
  angles[4] = engine::PreviewFrame{};
  const auto grid = angle_grid(angles, 8);
  ASSERT_EQ(grid.width, 90u);
  EXPECT_EQ(colour_at(grid, 15, 15), 'r');
  EXPECT_EQ(colour_at(grid, 45, 45), '.');  // the fifth angle shows nothing there
  EXPECT_EQ(colour_at(grid, 75, 75), 'r');
  EXPECT_EQ(colour_at(grid, 89, 89), 'o');
  EXPECT_EQ(colour_at(grid, 59, 89), 'r');
  EXPECT_EQ(angle_grid({engine::PreviewFrame{}}, 0).width, 0u);
}
