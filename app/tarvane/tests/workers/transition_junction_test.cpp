// Where a transition from the library goes: the selected clip's cut nearer
// the playhead, else a cut of pictures under the playhead or the main lane's
// nearest; and in words why not where there is none, or where the clip is a
// sound.

#include "workers/transition_junction.hpp"

#include "worker_fixture.hpp"

namespace tarvane::workers::test {
namespace {

using models::ClipId;
using models::TrackKind;

class TransitionJunctionTest : public WorkerTest {};

TEST_F(TransitionJunctionTest, TheCutNearestThePlayheadOfTheSelectionOrOfTheMainLane) {
  // V1, the main lane: a 0-10 | b 10-20 | c 20-30, and d 50-60 alone.
  // V2 above it: e 100-110 | f 110-120.
  const auto v1 = add_track();
  const auto v2 = add_track();
  const auto media = add_media();
  const ClipId a = add_clip(v1, media, 0, 10);
  const ClipId b = add_clip(v1, media, 10, 10);
  const ClipId c = add_clip(v1, media, 20, 10);
  const ClipId d = add_clip(v1, media, 50, 10);
  const ClipId e = add_clip(v2, media, 100, 10);
  (void)add_clip(v2, media, 110, 10);
  // A1, sounds: g 200-210 | h 210-220.
  const auto a1 = add_track(TrackKind::Audio);
  const auto sound = add_media(3000, true);
  const ClipId g = add_clip(a1, sound, 200, 10);
  (void)add_clip(a1, sound, 210, 10);
  (void)c;
  ASSERT_EQ(engine->project().timeline.main_lane(), v1);
  const struct {
    const char* name;
    std::optional<ClipId> selected;
    std::int64_t playhead;
    std::expected<ClipId, std::string> expected;
  } cases[] = {
      {"the selected clip's start cut", b, 12, a},
      {"the selected clip's end cut", b, 18, b},
      {"equally near: the end cut", b, 15, b},
      {"the selected clip's one cut, far from the playhead", a, 100, a},
      {"a selected clip that meets none", d, 55,
       std::unexpected("the selected clip meets no other clip on its track")},
      {"a selected clip that is gone", ClipId{987654}, 0,
       std::unexpected("the selected clip is no longer on the timeline")},
      {"the cut under the playhead on another track", std::nullopt, 110, e},
      {"the cut under the playhead on the main lane", std::nullopt, 10, a},
      {"else the main lane's nearest", std::nullopt, 108, b},
      {"else the main lane's nearest, after every cut", std::nullopt, 400, b},
      {"a selected sound", g, 210,
       std::unexpected("the selected clip is a sound, and a transition joins two pictures")},
      {"a cut between sounds under the playhead is passed over", std::nullopt, 210, b},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(transition_junction(engine->project().timeline, k.selected, k.playhead), k.expected) << k.name;
  }
}

TEST_F(TransitionJunctionTest, WithoutACutOnTheMainLaneTheWordsSayWhy) {
  const auto v1 = add_track();
  const auto media = add_media();
  (void)add_clip(v1, media, 0, 10);
  (void)add_clip(v1, media, 20, 10);
  EXPECT_EQ(transition_junction(engine->project().timeline, std::nullopt, 10),
            std::unexpected(std::string("no two clips meet on the main lane")));
  EXPECT_EQ(transition_junction(models::Timeline::new_({24, 1}), std::nullopt, 0),
            std::unexpected(std::string("no two clips meet on the main lane")));
}

}  // namespace
}  // namespace tarvane::workers::test
