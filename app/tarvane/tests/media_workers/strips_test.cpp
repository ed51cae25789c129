#include "media_workers/strips.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <thread>

#include "media_workers/media_fixtures.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::workers::strips {
namespace {

using testing::media;

struct RecordingSink final : StripSink {
  std::vector<std::pair<std::uint64_t, MediaFileKey>> registrations;
  std::vector<FilmstripDelivery> filmstrips;
  std::vector<WaveformDelivery> waveforms;
  std::expected<void, std::string> registered(std::uint64_t id, MediaFileKey file) override {
    registrations.emplace_back(id, std::move(file));
    return {};
  }
  std::expected<void, std::string> deliver_filmstrip(FilmstripDelivery d) override {
    filmstrips.push_back(std::move(d));
    return {};
  }
  std::expected<void, std::string> deliver_waveform(WaveformDelivery d) override {
    waveforms.push_back(std::move(d));
    return {};
  }
};

std::uint32_t alpha(const Picture& p, int x, int y) {
  return p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4 + 3];
}

TEST(WaveformTile, SilenceDrawsThinBarsAndTheEndOfTheAudioIsTransparent) {
  const PeakFile silence{std::vector<float>(100, 0.0f), 100.0};
  const Picture tile = render_waveform_tile(silence, 0.0, 1.0);
  ASSERT_EQ(tile.rgba.size(), 256u * 112u * 4u);
  for (int bar = 0; bar < 64; ++bar) {
    EXPECT_EQ(alpha(tile, 4 * bar, 55), 0xd8u);
    EXPECT_EQ(alpha(tile, 4 * bar + 2, 56), 0xd8u);
    EXPECT_EQ(alpha(tile, 4 * bar + 3, 55), 0xd8u);  // up to the next bar
    EXPECT_EQ(alpha(tile, 4 * bar, 54), 0u);
    EXPECT_EQ(alpha(tile, 4 * bar, 57), 0u);
  }
  // Starting past the last peak: a fully transparent tile, not an empty slot.
  const Picture beyond = render_waveform_tile(silence, 5.0, 1.0);
  EXPECT_EQ(beyond.rgba, std::vector<std::uint8_t>(256u * 112u * 4u, 0));
  // A full-scale peak reaches 54 rows either side of the middle.
  const Picture loud = render_waveform_tile(PeakFile{{1.0f}, 1.0}, 0.0, 1.0);
  EXPECT_EQ(alpha(loud, 0, 2), 0xd8u);
  EXPECT_EQ(alpha(loud, 0, 109), 0xd8u);
  EXPECT_EQ(alpha(loud, 0, 1), 0u);
}

// A tile is drawn two to four times narrower than its picture: a loud
// stretch must be lit in every column of its picture, or the drawing keeps
// or drops an unlit column by where its pixels fall. A 40 ms beep at a
// seam between two tiles, just before it and just after it, at tiles of
// several lengths: the columns lit at full height on either side of the
// seam are one unbroken run at least as long as the beep.
TEST(WaveformTile, ABeepIsLitInEveryColumnItCoversAcrossASeam) {
  constexpr double kSeam = 4.0;
  constexpr double kBeep = 0.04;
  struct Case {
    double tile_s;
    double beep_from_seam_s;
  };
  const Case cases[] = {{0.25, 0.0},  {0.5, 0.0},   {1.0, 0.0},   {2.0, 0.0},  {1.0, -0.02},
                        {0.5, -0.02}, {1.0, -0.05}, {2.0, -0.06}, {1.0, 0.02}, {0.25, 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tiles of " << c.tile_s << " s, beep at "
                                      << c.beep_from_seam_s << " s from the seam");
    PeakFile peaks{std::vector<float>(1000, 0.0f), 100.0};
    const double beep_at = kSeam + c.beep_from_seam_s;
    for (auto k = static_cast<std::size_t>(std::lround(beep_at * 100.0));
         k < static_cast<std::size_t>(std::lround((beep_at + kBeep) * 100.0)); ++k)
      peaks.peaks[k] = 1.0f;
    std::vector<int> full;  // columns of both tiles, the seam at 256
    for (int side = 0; side < 2; ++side) {
      const Picture tile = render_waveform_tile(peaks, kSeam + (side - 1) * c.tile_s, c.tile_s);
      for (int x = 0; x < 256; ++x)
        if (alpha(tile, x, 2) == 0xd8u && alpha(tile, x, 109) == 0xd8u)
          full.push_back(256 * side + x);
    }
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.back() - full.front() + 1, static_cast<int>(full.size()));
    EXPECT_GE(static_cast<double>(full.size()), kBeep / c.tile_s * 256.0);
  }
}

TEST(StripWorker, FilmstripFramesOfARegisteredVideo) {
  const auto& m = media();
  support::LogCapture logs;
  RecordingSink sink;
  WorkerState state;
  register_media(request::Register{7, m.video}, state, sink);
  ASSERT_EQ(sink.registrations.size(), 1u);
  EXPECT_EQ(sink.registrations[0].second, media_file_key(m.video));
  EXPECT_TRUE(logs.contains("strip worker registered media media_id=7", kLogTarget));

  handle_request(request::Filmstrip{7, {0, 500'000}}, state, sink);
  handle_request(request::Filmstrip{8, {0, 1}}, state, sink);
  ASSERT_EQ(sink.filmstrips.size(), 2u);
  const auto& frames = sink.filmstrips[0];
  EXPECT_EQ(frames.file, media_file_key(m.video));
  ASSERT_EQ(frames.entries.size(), 2u);
  EXPECT_EQ(frames.entries[1].time, 500'000);
  for (const auto& e : frames.entries) {
    ASSERT_TRUE(e.frame.has_value());
    EXPECT_EQ(e.frame->width, 160u);  // fits 256 × 128 without enlarging
    EXPECT_EQ(e.frame->height, 90u);
  }
  // Unregistered media: one frame-less entry per time.
  EXPECT_EQ(sink.filmstrips[1].entries.size(), 2u);
  EXPECT_FALSE(sink.filmstrips[1].entries[0].frame.has_value());
  EXPECT_TRUE(logs.contains("filmstrip request for unregistered media media_id=8", kLogTarget));
}

TEST(StripWorker, AFailedWaveformIsTriedAgainAfterARelink) {
  const auto& m = media();
  support::LogCapture logs;
  RecordingSink sink;
  WorkerState state;
  register_media(request::Register{3, m.image}, state, sink);  // no sound: peaks fail
  handle_request(request::Waveform{3, 0, {0}}, state, sink);
  EXPECT_TRUE(logs.contains("audio peak decode failed: ", kLogTarget));
  handle_request(request::Waveform{3, 0, {0, 1'000'000}}, state, sink);
  ASSERT_EQ(sink.waveforms.size(), 2u);
  EXPECT_FALSE(sink.waveforms[1].entries[0].tile.has_value());

  register_media(request::Register{3, m.tone}, state, sink);  // the relink
  handle_request(request::Waveform{3, -1, {0, 500'000, 10'000'000}}, state, sink);
  ASSERT_EQ(sink.waveforms.size(), 3u);
  const auto& tiles = sink.waveforms[2];
  EXPECT_EQ(tiles.level, -1);
  EXPECT_EQ(tiles.file, media_file_key(m.tone));
  ASSERT_EQ(tiles.entries.size(), 3u);
  ASSERT_TRUE(tiles.entries[0].tile.has_value());
  EXPECT_EQ(alpha(*tiles.entries[0].tile, 0, 56), 0xd8u);
  EXPECT_TRUE(
      logs.contains("computed audio peak file media_id=3 peaks=200 per_second=100", kLogTarget));
  // Past the end of the 2 s tone: transparent, still a tile.
  ASSERT_TRUE(tiles.entries[2].tile.has_value());
  EXPECT_EQ(alpha(*tiles.entries[2].tile, 0, 56), 0u);
  // An empty request delivers nothing.
  handle_request(request::Waveform{3, 0, {}}, state, sink);
  EXPECT_EQ(sink.waveforms.size(), 3u);
}

TEST(StripWorker, ServesTheNewestRequestFirstAndEndsWithItsSenders) {
  const auto& m = media();
  auto sink = std::make_shared<RecordingSink>();
  auto [tx, rx] = support::make_channel<StripRequest>();
  (void)tx.send(request::Register{1, m.video});
  (void)tx.send(request::Filmstrip{1, {0}});
  (void)tx.send(request::Filmstrip{1, {200'000}});
  tx.reset();
  run(std::move(rx), sink);
  ASSERT_EQ(sink->filmstrips.size(), 2u);
  EXPECT_EQ(sink->filmstrips[0].entries[0].time, 200'000);
  EXPECT_EQ(sink->filmstrips[1].entries[0].time, 0);
}

TEST(UiStrips, AsksOnceAndAnswersFromTheCacheAfterDelivery) {
  const auto& m = media();
  UiStrips ui;
  auto [tx, rx] = support::make_channel<StripRequest>();
  const MediaFileKey file = media_file_key(m.video);
  ui.note_media_file(5, file);
  // 100 px per second; slots 2..4 of 1 s, clip source offset 2.5 s.
  auto rows = ui.request_filmstrip(5, 2, 4, 1'000'000, 100.0, 2.5, tx);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FLOAT_EQ(rows[0].x, -50.0f);
  EXPECT_FLOAT_EQ(rows[0].width, 100.0f);
  EXPECT_EQ(rows[0].image, nullptr);
  auto sent = rx.try_recv();
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(std::get<request::Filmstrip>(*sent).times,
            (std::vector<std::int64_t>{2'000'000, 3'000'000, 4'000'000}));
  // A second redraw before the answer asks for nothing.
  (void)ui.request_filmstrip(5, 2, 4, 1'000'000, 100.0, 2.5, tx);
  EXPECT_FALSE(rx.try_recv().has_value());

  FilmstripDelivery d{5, file, {}};
  d.entries.push_back(FilmstripEntry{2'000'000, Picture{1, 1, {1, 2, 3, 4}}});
  d.entries.push_back(FilmstripEntry{3'000'000, std::nullopt});
  ui.apply_filmstrip(std::move(d));
  rows = ui.request_filmstrip(5, 2, 4, 1'000'000, 100.0, 2.5, tx);
  ASSERT_NE(rows[0].image, nullptr);
  EXPECT_EQ(rows[0].image->rgba[0], 1);
  EXPECT_EQ(rows[1].image, nullptr);        // cached as empty: not asked again
  EXPECT_FALSE(rx.try_recv().has_value());  // slot 4 is still in flight

  // The media id now stands for another file (another project, or a relink):
  // nothing of the old file shows, and the slots are asked for again once the
  // old request is answered.
  ui.note_media_file(5, media_file_key(m.image));
  ui.apply_filmstrip(FilmstripDelivery{5, file, {FilmstripEntry{4'000'000, std::nullopt}}});
  rows = ui.request_filmstrip(5, 2, 4, 1'000'000, 100.0, 2.5, tx);
  EXPECT_EQ(rows[0].image, nullptr);
  sent = rx.try_recv();
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(std::get<request::Filmstrip>(*sent).times.size(), 3u);
}

TEST(UiStrips, AReversedClipsTilesRunLeftwardsFromItsSourcesEnd) {
  UiStrips ui;
  auto [tx, rx] = support::make_channel<StripRequest>();
  const MediaFileKey file = media_file_key(media().video);
  ui.note_media_file(5, file);
  // 100 px per second; slots 2..4 of 1 s under a clip whose left edge shows 5 s.
  auto rows = ui.request_filmstrip(5, 2, 4, 1'000'000, 100.0, 5.0, tx, true);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_FLOAT_EQ(rows[0].x, 200.0f);
  EXPECT_FLOAT_EQ(rows[2].x, 0.0f);
  EXPECT_FLOAT_EQ(rows[2].width, 100.0f);
  // Each slot's picture is the last before its end, where its tile begins.
  auto sent = rx.try_recv();
  ASSERT_TRUE(sent.has_value());
  const auto& asked = std::get<request::Filmstrip>(*sent);
  EXPECT_TRUE(asked.before);
  EXPECT_EQ(asked.times, (std::vector<std::int64_t>{3'000'000, 4'000'000, 5'000'000}));
  FilmstripDelivery d{5, file, {}, true};
  d.entries.push_back(FilmstripEntry{3'000'000, Picture{1, 1, {9, 9, 9, 9}}});
  ui.apply_filmstrip(std::move(d));
  EXPECT_NE(ui.request_filmstrip(5, 2, 4, 1'000'000, 100.0, 5.0, tx, true)[0].image, nullptr);
  // A forward clip of the same file over the same slots has pictures of its
  // own: the one due at 3 s is not the last before it.
  rows = ui.request_filmstrip(5, 2, 4, 1'000'000, 100.0, 2.0, tx);
  EXPECT_EQ(rows[1].image, nullptr);
  sent = rx.try_recv();
  ASSERT_TRUE(sent.has_value());
  EXPECT_FALSE(std::get<request::Filmstrip>(*sent).before);
  EXPECT_EQ(std::get<request::Filmstrip>(*sent).times,
            (std::vector<std::int64_t>{2'000'000, 3'000'000, 4'000'000}));

  // A waveform tile is the same picture either way (the timeline mirrors
  // it): a reversed clip is answered from a forward clip's tiles.
  ui.apply_waveform(WaveformDelivery{5, file, 0, {WaveformEntry{2'000'000, Picture{1, 1, {1, 1, 1, 1}}}}});
  rows = ui.request_waveform(5, 0, 2, 2, 100.0, 5.0, tx, true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(rows[0].image, nullptr);
  EXPECT_FLOAT_EQ(rows[0].x, 200.0f);
  EXPECT_FALSE(rx.try_recv().has_value());
}

TEST(UiStrips, WaveformCacheTrimsTo768ByLastUse) {
  UiStrips ui;
  auto [tx, rx] = support::make_channel<StripRequest>();
  WaveformDelivery first{1, {}, 0, {}};
  for (std::int64_t i = 0; i < 1024; ++i)
    first.entries.push_back(WaveformEntry{i * 1'000'000, std::nullopt});
  ui.apply_waveform(std::move(first));
  EXPECT_EQ(ui.waveform_cache_size(), 1024u);
  // Touch the first ten slots, then deliver the 1,025th entry.
  (void)ui.request_waveform(1, 0, 0, 9, 100.0, 0.0, tx);
  EXPECT_FALSE(rx.try_recv().has_value());
  ui.apply_waveform(WaveformDelivery{1, {}, 0, {WaveformEntry{5'000'000'000, std::nullopt}}});
  EXPECT_EQ(ui.waveform_cache_size(), 768u);
  (void)ui.request_waveform(1, 0, 0, 9, 100.0, 0.0, tx);
  EXPECT_FALSE(rx.try_recv().has_value());  // the touched entries survived
  // 768 left: the ten touched, the new one and 757 of the 1,014 untouched.
  std::size_t asked = 0;
  for (std::int64_t first_slot = 10; first_slot < 1024; first_slot += 256) {
    (void)ui.request_waveform(1, 0, first_slot, std::min<std::int64_t>(first_slot + 255, 1023),
                              100.0, 0.0, tx);
    while (auto sent = rx.try_recv()) asked += std::get<request::Waveform>(*sent).starts.size();
  }
  EXPECT_EQ(asked, 257u);
  EXPECT_EQ(slot_length_us(-6), 15'625);
  EXPECT_EQ(slot_length_us(2), 4'000'000);
}

}  // namespace
}  // namespace tarvane::workers::strips
