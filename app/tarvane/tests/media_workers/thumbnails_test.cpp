/*
 * Checks the thumbnail worker at two levels: the drawing and decoding functions are called
 * directly and their pictures sampled, and the request loop is fed through a channel. In the loop
 * tests a recording sink stands in for the UI. Requests are queued, the sender is dropped so that
 * `run` can return, and only then are the sink and the captured log read.
 */
#include "media_workers/thumbnails.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "media_workers/media_fixtures.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::workers::thumbnails {
namespace {

using testing::media;

// The mutex guards the writes made while the worker runs. Tests read the vectors without it, which
// holds only because `run` has returned, or its thread has been joined, before they look.
struct RecordingSink final : ThumbnailSink {
  std::mutex mutex;
  std::vector<ThumbnailDelivery> delivered;
  std::vector<std::filesystem::path> evicted;
  bool refuse = false;
  std::expected<void, std::string> deliver(ThumbnailDelivery d) override {
    std::lock_guard lock(mutex);
    // A refused post is not recorded. The log checks below expect this text word for word.
    if (refuse) return std::unexpected(std::string("event loop not running"));
    delivered.push_back(std::move(d));
    return {};
  }
  std::expected<void, std::string> evict(std::filesystem::path path) override {
    std::lock_guard lock(mutex);
    if (refuse) return std::unexpected(std::string("event loop not running"));
    evicted.push_back(std::move(path));
    return {};
  }
};

// Colour of pixel (x, y) as 0xRRGGBB.
std::uint32_t rgb(const Thumbnail& t, int x, int y) {
  // Rows follow each other, four bytes to a pixel: in a picture 200 wide, (1, 2) starts at byte (2
  // * 200 + 1) * 4 = 1604. The alpha byte is left out of the result.
  const std::size_t at = (static_cast<std::size_t>(y) * t.width + static_cast<std::size_t>(x)) * 4;
  return (std::uint32_t{t.rgba[at]} << 16) | (std::uint32_t{t.rgba[at + 1]} << 8) | t.rgba[at + 2];
}

// Pixels are compared exactly with these two colours, so a bar edge blended into the background
// would match neither.
constexpr std::uint32_t kBack = 0x2a46c8;
constexpr std::uint32_t kBar = 0xa9c0ff;

TEST(WaveformThumbnail, SilenceDrawsFortyBarsOfEightRows) {
  const Thumbnail t = draw_waveform(std::vector<float>(40, 0.0f));
  ASSERT_EQ(t.width, 200u);
  // 200 * 200 * 4 bytes, which also pins the height at 200.
  ASSERT_EQ(t.rgba.size(), 160'000u);
  // Bars 3 px wide on a 5 px pitch from column 1; rows 96..103.
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(rgb(t, i * 5, 100), kBack);
    EXPECT_EQ(rgb(t, i * 5 + 1, 96), kBar);
    EXPECT_EQ(rgb(t, i * 5 + 3, 103), kBar);
    EXPECT_EQ(rgb(t, i * 5 + 4, 100), kBack);
    EXPECT_EQ(rgb(t, i * 5 + 1, 95), kBack);
    EXPECT_EQ(rgb(t, i * 5 + 1, 104), kBack);
  }
}

TEST(WaveformThumbnail, FewPeaksWidenThePitchAndFullPeaksReach80) {
  // A 16 px bar with 6 columns before it leaves 6 after it in a pitch of 28, so column 22 is
  // already background. Rows 20..179 are 80 on either side of the middle.
  const Thumbnail t = draw_waveform(std::vector<float>(7, 1.0f));
  // step 28, width 16, margin 6: bar 0 spans columns 6..21, rows 20..179.
  EXPECT_EQ(rgb(t, 5, 100), kBack);
  EXPECT_EQ(rgb(t, 6, 20), kBar);
  EXPECT_EQ(rgb(t, 21, 179), kBar);
  EXPECT_EQ(rgb(t, 22, 100), kBack);
  EXPECT_EQ(rgb(t, 6, 19), kBack);
  EXPECT_EQ(rgb(t, 6, 180), kBack);
  // No peaks: the plain background.
  const Thumbnail empty = draw_waveform({});
  EXPECT_EQ(rgb(empty, 100, 100), kBack);
}

TEST(ThumbnailWorker, MakesPicturesOfEveryKind) {
  struct Case {
    std::filesystem::path path;
    ThumbnailKind kind;
    std::uint32_t width, height;
  };
  const auto& m = media();
  for (const Case& c :
       {Case{m.video, ThumbnailKind::Video, 160, 90}, Case{m.image, ThumbnailKind::Image, 160, 90},
        Case{m.tone, ThumbnailKind::Audio, 200, 200}}) {
    auto t = make_thumbnail(ThumbnailRequest{c.path, 1, c.kind});
    ASSERT_TRUE(t.has_value()) << c.path << ": " << t.error();
    EXPECT_EQ(t->width, c.width) << c.path;
    EXPECT_EQ(t->height, c.height) << c.path;
    EXPECT_EQ(t->rgba.size(), std::size_t{c.width} * c.height * 4);
  }
  // With the same two flags, the middle argument decides between sound and video: 0 gives Audio,
  // 160 gives Video.
  EXPECT_EQ(kind_for(false, 0, true), ThumbnailKind::Audio);
  EXPECT_EQ(kind_for(false, 160, true), ThumbnailKind::Video);
  EXPECT_EQ(kind_for(true, 160, false), ThumbnailKind::Image);
}

TEST(ThumbnailWorker, DeliversInOrderLogsFailuresAndEndsWithItsSenders) {
  const auto& m = media();
  support::LogCapture logs;
  auto sink = std::make_shared<RecordingSink>();
  auto [tx, rx] = support::make_channel<ThumbnailRequest>();
  // The lambda is `mutable` because `run` takes the receiver by moving it out of the capture. The
  // sink is shared, so the test can still read it after the thread ends.
  std::thread worker([rx = std::move(rx), sink]() mutable { run(std::move(rx), sink); });
  (void)tx.send(ThumbnailRequest{m.dir / "missing.mp4", 3, ThumbnailKind::Video});
  (void)tx.send(ThumbnailRequest{m.video, 4, ThumbnailKind::Video});
  (void)tx.send(ThumbnailRequest{m.tone, 5, ThumbnailKind::Audio});
  // The worker ends when its senders are gone; with `tx` still alive, the join below would wait
  // forever.
  tx.reset();
  worker.join();

  // Three requests but two deliveries: the missing file leaves only a log line, and the loop goes
  // on to the next request.
  ASSERT_EQ(sink->delivered.size(), 2u);
  EXPECT_EQ(sink->delivered[0].media_id, 4u);
  EXPECT_EQ(sink->delivered[0].file, media_file_key(m.video));
  // Equal keys alone could both be blank; a set modification time shows that the file was really
  // looked up.
  EXPECT_NE(sink->delivered[0].file.mtime_ns, 0);
  EXPECT_EQ(sink->delivered[1].media_id, 5u);
  EXPECT_TRUE(logs.contains("thumbnail failed: ", kLogTarget));
  EXPECT_TRUE(
      logs.contains("thumbnail ready media_id=4 width=160 height=90 kind=Video", kLogTarget));
  EXPECT_TRUE(logs.contains("kind=Audio", kLogTarget));
}

TEST(ThumbnailWorker, RefusedPostsAreLogged) {
  const auto& m = media();
  support::LogCapture logs;
  auto sink = std::make_shared<RecordingSink>();
  sink->refuse = true;
  auto [tx, rx] = support::make_channel<ThumbnailRequest>();
  (void)tx.send(ThumbnailRequest{m.image, 9, ThumbnailKind::Image});
  tx.reset();
  // No thread is needed here: the one request is already queued and the sender is gone, so the
  // call handles it and returns.
  run(std::move(rx), sink);
  evict(*sink, m.image);
  EXPECT_TRUE(
      logs.contains("failed to deliver thumbnail to UI: event loop not running media_id=9"));
  EXPECT_TRUE(logs.contains("failed to evict thumbnail on delete: event loop not running path=" +
                            m.image.string()));
}

}  // namespace
}  // namespace tarvane::workers::thumbnails
