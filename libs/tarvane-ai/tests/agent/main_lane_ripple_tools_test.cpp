// The assistant's ripples of the main lane over the real sandbox engine: a
// shift or a ripple insert on the main lane takes the sounds of the pictures
// it moves along, so every later picture still starts with its sound; a
// sound on a locked track refuses the edit in words and changes nothing; one
// undo takes the edit back. What the engine refuses names the lane by the
// assistant's id.

#include <gtest/gtest.h>

#include <variant>

#include "agent/sandbox_engine_test.hpp"
#include "tarvane/ai/agent/sandbox_editor.hpp"
#include "tarvane/models/id_counters.hpp"

namespace tarvane::ai::agent {
namespace {

constexpr models::Rational kLaneRate{30, 1};

// V1, the main lane: three 1 s pictures back to back, each with its sound on
// A1 beside it, linked; A2: music from 4 s that no picture owns.
class MainLaneRippleToolsTest : public testing::SandboxEngineTest {
 protected:
  void SetUp() override {
    models::Project p = models::Project::new_("ripples", kLaneRate);
    lane_ = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    sounds_track_ = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
    music_track_ = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A2"));
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = *dir_ / "interview.mp4";
    m.width = 320;
    m.height = 180;
    m.has_audio = true;
    m.frame_rate = kLaneRate;
    m.duration = {300, kLaneRate};
    media_ = p.insert_media(m);
    for (std::int64_t i = 0; i < 3; ++i) {
      const models::TimeRange source{{60 * i, kLaneRate}, {30, kLaneRate}};
      const models::RationalTime at{30 * i, kLaneRate};
      pictures_.push_back(*p.add_clip(lane_, media_, source, at));
      sounds_.push_back(*p.add_clip(sounds_track_, media_, source, at));
      p.clip_mut(pictures_.back())->link = 70 + i;
      p.clip_mut(sounds_.back())->link = 70 + i;
    }
    music_ = *p.add_clip(music_track_, media_, {{0, kLaneRate}, {60, kLaneRate}}, {120, kLaneRate});
    engine_->replace_project(std::move(p));
  }

  std::expected<EditEffect, std::string> apply(const wire::WireEdit& edit) {
    SandboxEditor editor(*engine_, applied_);
    return editor.apply_edit(edit);
  }
  std::int64_t start(models::ClipId id) const { return engine_->project().clip(id)->timeline.start.value; }
  std::int64_t source(models::ClipId id) const {
    return engine_->project().clip(id)->content.media()->source.start.value;
  }

  models::TrackId lane_, sounds_track_, music_track_;
  models::MediaId media_;
  std::vector<models::ClipId> pictures_, sounds_;
  models::ClipId music_;
  std::vector<AppliedEdit> applied_;
};

TEST_F(MainLaneRippleToolsTest, AShiftOrARippleInsertOnTheMainLaneKeepsEveryPictureWithItsSound) {
  struct Case {
    const char* name;
    wire::WireEdit edit;
    std::vector<std::int64_t> starts;  // of the three pictures after it
  };
  const auto lane = lane_.value;
  const Case cases[] = {
      {"shift_clips from the second picture, right", wire::ShiftClips{lane, 1, 0.5}, {0, 45, 75}},
      {"shift_clips of the last picture, right", wire::ShiftClips{lane, 2, 1}, {0, 30, 90}},
      {"ripple_insert at the first cut", wire::RippleInsert{lane, media_.value, 5, 0.5, 1}, {0, 45, 75}},
      {"ripple_insert before the first picture", wire::RippleInsert{lane, media_.value, 5, 1, 0}, {30, 60, 90}},
      {"insert_clip at the first cut", wire::InsertClip{lane, media_.value, 5, 0.5, 1}, {0, 45, 75}},
  };
  const models::Project before = engine_->project();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto applied = apply(c.edit);
    ASSERT_TRUE(applied.has_value()) << applied.error();
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
      EXPECT_EQ(start(pictures_[i]), c.starts[i]) << "picture " << i;
      EXPECT_EQ(start(sounds_[i]), start(pictures_[i])) << "sound " << i;
      EXPECT_EQ(source(sounds_[i]), source(pictures_[i])) << "sound " << i;
    }
    EXPECT_EQ(start(music_), 120);
    ASSERT_TRUE(engine_->undo());
    EXPECT_EQ(engine_->project().timeline, before.timeline);
  }
}

TEST_F(MainLaneRippleToolsTest, ASoundOnALockedTrackRefusesTheRippleInWords) {
  ASSERT_TRUE(apply(wire::SetTrackLocked{sounds_track_.value, true}));
  const models::Project before = engine_->project();
  const std::string words = "a linked sound is on track " + std::to_string(sounds_track_.value) +
                            ", which is locked; unlock it with set_track_locked first";
  const wire::WireEdit edits[] = {
      wire::ShiftClips{lane_.value, 1, 0.5},
      wire::RippleInsert{lane_.value, media_.value, 5, 0.5, 1},
      wire::InsertClip{lane_.value, media_.value, 5, 0.5, 1.5},
  };
  for (const wire::WireEdit& edit : edits) {
    auto applied = apply(edit);
    ASSERT_FALSE(applied.has_value());
    EXPECT_EQ(applied.error(), words);
    EXPECT_EQ(engine_->project().timeline, before.timeline);
  }
}

// What the engine refuses reaches the model with the tracks and clips named by the ids
// the model uses.
TEST_F(MainLaneRippleToolsTest, AnEngineRefusalNamesTheTrackAsTheAssistantDoes) {
  auto applied = apply(wire::AddClip{lane_.value, media_.value, 5, 0.5, 0.5});
  ASSERT_FALSE(applied.has_value());
  EXPECT_EQ(applied.error(),
            "clip overlaps an existing clip on track " + std::to_string(lane_.value));
}

}  // namespace
}  // namespace tarvane::ai::agent
