// A multicam clip is heard from one camera whichever camera a piece shows:
// what reads its sound reads that camera's file.

#include "worker_fixture.hpp"

namespace tarvane::workers::test {
namespace {

using MulticamSoundTest = WorkerTest;

// The wide camera hears the answer with its pause (1 s to 2.5 s); the close
// camera's sound is a steady hum. Cut to the close camera over the pause
// and heard from the wide one, Remove pauses cuts the wide camera's pause.
TEST_F(MulticamSoundTest, RemovePausesCutsThePausesOfTheCameraHeard) {
  const auto wide = import_made("wide.mp4",
                                "-f lavfi -i testsrc=size=160x90:rate=24:duration=4 -f lavfi -i "
                                "sine=frequency=300:sample_rate=48000:duration=1 "
                                "-f lavfi -i anullsrc=r=48000:cl=mono:d=1.5 -f lavfi -i "
                                "sine=frequency=300:sample_rate=48000:duration=1.5 "
                                "-filter_complex \"[1][2][3]concat=n=3:v=0:a=1[a]\" -map 0:v -map "
                                "\"[a]\" -ac 2 -pix_fmt yuv420p");
  const auto close = import_made(
      "close.mp4",
      "-f lavfi -i testsrc2=size=160x90:rate=24:duration=4 "
      "-f lavfi -i sine=frequency=200:sample_rate=48000:duration=4 -ac 2 -pix_fmt yuv420p");
  const models::TrackId lane = add_track();
  const auto whole = [&](models::MediaId m) {
    const auto& media = *engine->project().media(m);
    return models::TimeRange{models::RationalTime{0, media.frame_rate}, media.duration};
  };
  for (const auto& [track, media] : {std::pair{lane, wide}, std::pair{add_track(), close}}) {
    auto added = engine->apply(engine::act::AddClip{track, media, whole(media), t(0)});
    ASSERT_TRUE(added) << added.error().message();
  }
  std::vector<std::string> cameras;
  for (const auto& [cid, track] : engine->project().timeline.clip_index) cameras.push_back(id(cid));
  run(cmd::MulticamEdit{cmd::MulticamEditKind::Make, cameras});
  const models::ClipId first = engine->project().timeline.track(lane)->clips_sorted().front()->id;
  run(cmd::MulticamEdit{cmd::MulticamEditKind::CutToAngle, {id(first)}, 12, 1});
  const auto pieces = engine->project().timeline.track(lane)->clips_sorted();
  ASSERT_EQ(pieces.size(), 2u);
  const std::int64_t length = engine->project().timeline.track(lane)->end();
  run(cmd::RemovePauses{{id(pieces[0]->id), id(pieces[1]->id)}, 0.6, 0.1, {}});
  EXPECT_EQ(poster->count<post::EditRefused>(), 0u);
  // 1.5 s of pause less 0.1 s kept on each side: 1.3 s, 31 ticks of 24.
  EXPECT_NEAR(static_cast<double>(length - engine->project().timeline.track(lane)->end()), 31, 2);
}

}  // namespace
}  // namespace tarvane::workers::test
