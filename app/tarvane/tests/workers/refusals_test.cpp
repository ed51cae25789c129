// Refused edits in words: the track or clip an engine text names by id is
// named as the timeline names it, and a move the engine refuses reaches the window.

#include "worker_fixture.hpp"
#include "workers/refusals.hpp"

namespace tarvane::workers::test {
namespace {

using models::TrackKind;

class RefusalsTest : public WorkerTest {};

TEST_F(RefusalsTest, TheWordsNameTheEditAndWhatStoodInTheWay) {
  add_track(TrackKind::Video);
  const auto v2 = create_track(*engine, TrackKind::Video, 0);
  ASSERT_TRUE(v2.has_value());
  const std::string v2_id = fmt::format("{}", *v2);
  const auto text = add_track(TrackKind::Text);
  const auto caption =
      engine->apply(engine::act::AddGenerated{text, models::Generator::Text{"hi", {}}, {t(0), t(24)}});
  ASSERT_TRUE(caption.has_value());
  const std::string caption_id = fmt::format("{}", models::ClipId{caption->change()->id});
  const struct {
    std::string asked;
    std::string reason;
    std::string said;
  } cases[] = {
      {"change the clip's speed", "clip overlaps an existing clip on " + v2_id,
       "Couldn't change the clip's speed: clip overlaps an existing clip on V2."},
      {"move the clip", "clip overlaps an existing clip on TrackId#987654",
       "Couldn't move the clip: clip overlaps an existing clip on TrackId#987654."},
      {"add the transition", "invalid parameter: clip has no abutting clip to its right",
       "Couldn't add the transition: clip has no abutting clip to its right."},
      {"change the clip's transform", "invalid transform: scale must be positive.",
       "Couldn't change the clip's transform: scale must be positive."},
      {"set the keyframe", "invalid parameter: keyframe position 188 is outside clip " + caption_id,
       "Couldn't set the keyframe: keyframe position 188 is outside clip \"Text\"."},
      {"paste", "", "Couldn't paste."},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal_text(engine->project(), c.asked, c.reason), c.said);
}

// V1 holds clips at 0 and 20 (the magnet off): dragging the first onto the
// second is refused, the project is published again and the window told.
TEST_F(RefusalsTest, AMoveTheEngineRefusesIsPublishedAgainAndSaid) {
  state.magnet = false;
  const auto v1 = create_track(*engine, TrackKind::Video, 0);
  ASSERT_TRUE(v1.has_value());
  const auto media = add_media();
  const auto first = add_clip(*v1, media, 0, 10);
  add_clip(*v1, media, 20, 10);
  poster->clear();
  run(cmd::MoveClip{id(first), id(*v1), 0, 15});
  EXPECT_EQ(span(first), std::make_pair(std::int64_t{0}, std::int64_t{10}));
  const auto said = poster->all<post::EditRefused>();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said.front().message, "Couldn't move the clip: clip overlaps an existing clip on V1.");
  EXPECT_EQ(poster->count<post::Projection>(), 1u);
}

}  // namespace
}  // namespace tarvane::workers::test
