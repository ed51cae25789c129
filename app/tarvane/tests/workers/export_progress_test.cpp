// The export progress reporter and the reading of export-state posts.

#include "worker_fixture.hpp"
#include "workers/export_progress.hpp"

namespace tarvane::workers::test {
namespace {

TEST(ExportProgress, PostsTheFirstAndTheLastAndStopsOnCancelWithoutAPost) {
  auto poster = std::make_shared<RecordingPoster>();
  UiSink sink;
  sink.poster = poster;
  ExportFlags flags;
  ExportProgressReporter report(sink, flags);
  EXPECT_TRUE(report(0, 3));
  EXPECT_TRUE(report(3, 3));
  auto posts = poster->all<post::ExportState>();
  // An assertion that stops the test here, because front() and back() below are undefined on an
  // empty vector.
  ASSERT_GE(posts.size(), 2u);
  EXPECT_EQ(posts.front().update, ExportStateUpdate::running(0, 3));
  EXPECT_EQ(posts.back().update.frames_done, 3u);
  // The numbers passed next are the ones that returned true above, so the refusal can only come
  // from this flag.
  flags.cancel_requested->store(true);
  const auto before = poster->count<post::ExportState>();
  EXPECT_FALSE(report(3, 3));
  EXPECT_EQ(poster->count<post::ExportState>(), before);
}

TEST(ExportProgress, ViewClampsAndNeverDividesByZero) {
  // A job posts 0 of 0 before its total is known; a plain float division would give NaN, which
  // equals nothing, 0.0f included.
  EXPECT_EQ(export_state_view(ExportStateUpdate::running(0, 0)).progress, 0.0f);
  // Three billion exceeds the largest signed 32-bit value, so the count stops at 2147483647;
  // dividing that clamped count by the full total would give about 0.72, not 1.
  const auto big = export_state_view(ExportStateUpdate::running(3000000000ULL, 3000000000ULL));
  EXPECT_EQ(big.frames_done, 2147483647);
  EXPECT_EQ(big.progress, 1.0f);
  EXPECT_FLOAT_EQ(export_state_view(ExportStateUpdate::running(1, 4)).progress, 0.25f);
}

TEST(UiPosts, APostAfterTheEventLoopEndedIsLoggedOnceAndChangesNothing) {
  auto poster = std::make_shared<RecordingPoster>();
  poster->fail = true;
  WorkerContext ctx;
  ctx.sink.poster = poster;
  const UiSink& sink = ctx.sink;
  support::LogCapture logs;
  publish_session_error(sink, "x");
  notify_saved(sink, true);
  bump_session_epoch(ctx);
  EXPECT_TRUE(logs.contains("failed to publish session error: event loop is not running"));
  EXPECT_TRUE(logs.contains("failed to notify save completion: "));
  EXPECT_TRUE(logs.contains("failed to bump session epoch: "));
  // Three calls, three records: a repeated or additional message from one of them breaks the
  // count.
  EXPECT_EQ(logs.records().size(), 3u);
}

}  // namespace
}  // namespace tarvane::workers::test
