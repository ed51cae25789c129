// Split at shot changes against the real engine.

#include "tarvane/models/media_analysis.hpp"
#include "worker_fixture.hpp"

namespace tarvane::workers::test {
namespace {

using models::TrackKind;

class ShotEditsTest : public WorkerTest {
 protected:
  // Shots [0, 100), [100, 250) and [250, 3000) of the media.
  void give_shots(models::MediaId media) {
    std::vector<models::Shot> shots = {
        {0, 100, 0.9f, 0.8f, ""}, {100, 250, 0.2f, 0.7f, "a red mug"}, {250, 3000, 0.5f, 0.1f, ""}};
    ASSERT_TRUE(engine->set_media_analysis(media, models::with_shots({}, {}, std::move(shots))));
  }
  // Source [0, 300) of `media` at 10 on `video`, linked to its sound from
  // source `sound_from` on, in step with it, on `audio`: the picture and the sound.
  std::pair<models::ClipId, models::ClipId> linked_picture(models::TrackId video, models::TrackId audio,
                                                           models::MediaId media, std::int64_t sound_from) {
    auto placed = engine->apply(engine::act::AddClip{video, media, {t(0), t(300)}, t(10)});
    EXPECT_TRUE(placed.has_value());
    auto sound_placed =
        engine->apply(engine::act::AddClip{audio, media, {t(sound_from), t(300 - sound_from)}, t(10 + sound_from)});
    EXPECT_TRUE(sound_placed.has_value());
    if (!placed || !sound_placed) return {};
    const models::ClipId picture{placed->change()->id};
    const models::ClipId sound{sound_placed->change()->id};
    EXPECT_TRUE(engine->apply(engine::act::LinkClips{{picture, sound}}).has_value());
    return {picture, sound};
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> spans(models::TrackId track) const {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const models::Clip* c : engine->project().timeline.track(track)->clips_sorted()) {
      out.emplace_back(c->timeline.start.value, c->timeline.end_value());
    }
    return out;
  }
};

TEST_F(ShotEditsTest, SplitsEachClipAndItsLinkedSoundAtEveryChangeInsideItAsOneStep) {
  const auto video = add_track();
  const auto audio = add_track(TrackKind::Audio);
  const auto media = add_media(3000, true);
  give_shots(media);
  // Source [0, 300) at 10 holds the changes at 100 and 250; the other clip
  // shows [0, 50), inside the first shot.
  const models::ClipId picture = linked_picture(video, audio, media, 0).first;
  const auto other = add_clip(video, media, 400, 50);
  state.linkage = true;

  const auto depth = undo_depth();
  run(cmd::SplitAtShots{{id(picture), id(other)}});
  const std::vector<std::pair<std::int64_t, std::int64_t>> pieces = {
      {10, 110}, {110, 260}, {260, 310}, {400, 450}};
  EXPECT_EQ(spans(video), pieces);
  EXPECT_EQ(spans(audio), (std::vector<std::pair<std::int64_t, std::int64_t>>{
                              {10, 110}, {110, 260}, {260, 310}}));
  EXPECT_EQ(undo_depth(), depth + 1);
  // The first piece keeps the clip's id; each piece is linked to the sound under it.
  EXPECT_EQ(span(picture), (std::pair<std::int64_t, std::int64_t>{10, 110}));
  const auto v = engine->project().timeline.track(video)->clips_sorted();
  const auto a = engine->project().timeline.track(audio)->clips_sorted();
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(v[i]->link.has_value());
    EXPECT_EQ(v[i]->link, a[i]->link) << i;
    EXPECT_EQ(v[i]->content.media()->source.start.value,
              std::vector<std::int64_t>({0, 100, 250})[i]);
  }
  run(cmd::Undo{});
  EXPECT_EQ(spans(video),
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{10, 310}, {400, 450}}));
}

// A sound that starts after a change inside its picture (the picture leads
// it in) stays linked to the piece of the picture it plays under.
TEST_F(ShotEditsTest, ASoundThatStartsAfterAChangeStaysWithThePieceItPlaysUnder) {
  const auto video = add_track();
  const auto audio = add_track(TrackKind::Audio);
  const auto media = add_media(3000, true);
  give_shots(media);
  // In step with the picture, from its source 120 on.
  const models::ClipId picture = linked_picture(video, audio, media, 120).first;
  state.linkage = true;
  run(cmd::SplitAtShots{{id(picture)}});
  EXPECT_EQ(spans(video), (std::vector<std::pair<std::int64_t, std::int64_t>>{
                              {10, 110}, {110, 260}, {260, 310}}));
  EXPECT_EQ(spans(audio),
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{130, 260}, {260, 310}}));
  const auto v = engine->project().timeline.track(video)->clips_sorted();
  const auto a = engine->project().timeline.track(audio)->clips_sorted();
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(v[i + 1]->link.has_value());
    EXPECT_EQ(v[i + 1]->link, a[i]->link) << i;
  }
  EXPECT_NE(v[0]->link, a[0]->link);
}

// A clip whose range counts at a finer rate than its footage's own (as 24 fps
// footage cut on a 30 fps timeline is left, at 120 a second): its shots
// still change where the footage's pictures do.
TEST_F(ShotEditsTest, AClipCountedAtAFinerRateSplitsWhereItsFootagesShotsChange) {
  const auto video = add_track();
  const models::Rational r30{30, 1};
  const models::Rational r120{120, 1};
  const auto media = add_media(3000, true);
  auto& p = const_cast<models::Project&>(engine->project());
  p.media_mut(media)->frame_rate = r30;
  p.media_mut(media)->duration = {180, r30};
  // Three shots of two seconds each; the clip shows seconds 1 to 6 from 1 s on.
  std::vector<models::Shot> shots = {
      {0, 60, 0.9f, 0.8f, ""}, {60, 120, 0.9f, 0.8f, ""}, {120, 180, 0.9f, 0.8f, ""}};
  ASSERT_TRUE(engine->set_media_analysis(media, models::with_shots({}, {}, std::move(shots))));
  auto placed = engine->apply(
      engine::act::AddClip{video, media, {{120, r120}, {600, r120}}, t(rate().num / rate().den)});
  ASSERT_TRUE(placed) << placed.error().message();
  ASSERT_EQ(rate(), r30);

  run(cmd::SplitAtShots{{std::to_string(placed->change()->id)}});
  EXPECT_TRUE(poster->all<post::EditRefused>().empty());
  EXPECT_EQ(spans(video),
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{30, 60}, {60, 120}, {120, 180}}));
}

TEST_F(ShotEditsTest, ClipsWithoutShotsAreRefusedInWords) {
  const auto video = add_track();
  const auto media = add_media(3000, true);
  const auto c = add_clip(video, media, 0, 300);
  const auto depth = undo_depth();
  run(cmd::SplitAtShots{{id(c)}});
  EXPECT_EQ(undo_depth(), depth);
  const auto refused = poster->all<post::EditRefused>();
  ASSERT_EQ(refused.size(), 1U);
  EXPECT_EQ(
      refused[0].message,
      "Couldn't split at shot changes: no shot change has been found inside the selected clips.");
}

}  // namespace
}  // namespace tarvane::workers::test
