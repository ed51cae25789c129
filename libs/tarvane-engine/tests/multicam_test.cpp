// Multicam edits through the engine: each one undo step, and an export that
// shows the cut angles at their frames with the chosen angle's sound.

#include "tarvane/models/multicam.hpp"

#include <gtest/gtest.h>

#include "engine_fixture.hpp"
#include "media_fixture.hpp"
#include "tarvane/engine/export_settings.hpp"

using namespace tarvane;
using namespace tarvane::engine;
using models::TrackKind;
using test_support::make_clip;

class MulticamTest : public test_support::EngineTest {
 protected:
  models::MediaId import(const std::filesystem::path& path) {
    auto out = engine->apply(act::Project{act::Import{path.string()}});
    EXPECT_TRUE(out.has_value()) << (out ? "" : out.error().message());
    return out ? out->get_if<Outcome::Imported>()->media : models::MediaId{};
  }
  std::filesystem::path exported(const std::string& name) {
    const auto out = dir_ / name;
    auto done = engine->apply(act::Project{act::Export{out}});
    EXPECT_TRUE(done) << (done ? "" : done.error().message());
    return out;
  }
};

TEST_F(MulticamTest, CutAnglesExportAtTheirFramesWithTheChosenSound) {
  // A red camera with a tone and a blue one without sound, both 2 s.
  const auto red = import(make_clip(dir_, "red.mp4", "red", 2));
  const auto blue = import(make_clip(dir_, "blue.mp4", "blue", 2, "volume=0"));
  const auto lane = add_track(TrackKind::Video);
  const auto upper = add_track(TrackKind::Video);
  const auto a = add_clip(lane, red, 0, 48);
  const auto b = add_clip(upper, blue, 0, 48);

  auto made = engine->apply(act::MakeMulticam{{a, b}});
  ASSERT_TRUE(made) << made.error().message();
  const models::ClipId whole{made->change()->id};
  const auto undo_before_cut = engine->history().undo_size();
  auto cut = engine->apply(act::CutToAngle{whole, t(20), 1});
  ASSERT_TRUE(cut) << cut.error().message();
  EXPECT_EQ(engine->history().undo_size(), undo_before_cut + 1);
  ASSERT_TRUE(engine->apply(act::CutToAngle{models::ClipId{cut->change()->id}, t(36), 0}));

  const auto first = exported("angles.mp4");
  const auto pixels = test_support::pixel_per_frame(first, 80, 45, dir_);
  ASSERT_EQ(pixels.size(), 48U);
  for (std::size_t frame = 0; frame < pixels.size(); ++frame) {
    const bool blue_due = frame >= 20 && frame < 36;
    SCOPED_TRACE(frame);
    EXPECT_EQ(pixels[frame][blue_due ? 2 : 0] > 200, true);
    EXPECT_EQ(pixels[frame][blue_due ? 0 : 2] < 60, true);
  }
  // The red camera is heard over the blue pieces too.
  EXPECT_GT(test_support::astats_rms_db(first, 0.9, 1.4), -30.0);

  ASSERT_TRUE(engine->apply(act::SetAudioAngle{whole, 1}));
  const auto second = exported("blue-sound.mp4");
  EXPECT_LT(test_support::astats_rms_db(second, 0.1, 1.9), -60.0);

  // Flattened: plain clips with the chosen sound linked beneath, as heard.
  ASSERT_TRUE(engine->apply(act::SetAudioAngle{whole, 0}));
  ASSERT_TRUE(engine->apply(act::FlattenMulticam{whole}));
  const auto& project = engine->project();
  EXPECT_EQ(project.timeline.track(lane)->clips.size(), 3U);
  for (const auto& [id, clip] : project.timeline.track(lane)->clips) EXPECT_FALSE(clip.multicam);
  const auto flat = exported("flat.mp4");
  EXPECT_EQ(test_support::pixel_per_frame(flat, 80, 45, dir_), pixels);
  EXPECT_GT(test_support::astats_rms_db(flat, 0.9, 1.4), -30.0);

  // Each edit is one step: six undos give the two cameras back.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(engine->undo());
  EXPECT_EQ(project.timeline.track(upper)->clips.size(), 1U);
  EXPECT_EQ(project.clip(a)->content.media()->media, red);
}

TEST_F(MulticamTest, APieceShowingAnotherAngleDetachesTheSoundItPlays) {
  // The red camera with a tone is heard; the blue one, silent, is shown from
  // tick 20 on.
  const auto red = import(make_clip(dir_, "red.mp4", "red", 2));
  const auto blue = import(make_clip(dir_, "blue.mp4", "blue", 2, "volume=0"));
  const auto lane = add_track(TrackKind::Video);
  const auto a = add_clip(lane, red, 0, 48);
  const auto b = add_clip(add_track(TrackKind::Video), blue, 0, 48);
  auto made = engine->apply(act::MakeMulticam{{a, b}});
  ASSERT_TRUE(made) << made.error().message();
  auto cut = engine->apply(act::CutToAngle{models::ClipId{made->change()->id}, t(20), 1});
  ASSERT_TRUE(cut) << cut.error().message();
  const models::ClipId shown_blue{cut->change()->id};

  auto detached = engine->apply(act::DetachAudio{shown_blue});
  ASSERT_TRUE(detached) << detached.error().message();
  const models::Clip& sound = clip(models::ClipId{detached->change()->id});
  EXPECT_EQ(sound.content.media()->media, red);
  EXPECT_EQ(sound.content.media()->source,
            models::heard_source(engine->project(), clip(shown_blue))->source);
  // Still the red camera's tone over the blue picture.
  EXPECT_GT(test_support::astats_rms_db(exported("detached.mp4"), 1.0, 1.8), -30.0);
}
