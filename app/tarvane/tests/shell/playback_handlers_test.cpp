// The playback clock's handlers on the wall clock (no audio device), tile
// requests from StripState through the real strip worker back into the
// image provider, and thumbnails reaching the media rows.

#include "shell/playback_handlers.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVariantMap>
#include <chrono>
#include <functional>

#include "event_pump.hpp"
#include "globals/globals.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/image_provider.hpp"
#include "shell/media_link.hpp"
#include "shell/projection_records.hpp"
#include "shell/ui_bridge.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/support/background_hold.hpp"
#include "tarvane/support/log.hpp"
#include "workers/clip_projection.hpp"

namespace tarvane::shell {
namespace {

namespace audio = workers::audio;
using workers::testing::media;

// A machine without a sound card.
class NoDevice final : public audio::OutputBackend {
 public:
  std::optional<std::expected<audio::DeviceConfig, std::string>> default_output() override {
    return std::nullopt;
  }
  std::expected<std::unique_ptr<audio::OutputStream>, std::string> start_stream(
      const audio::DeviceConfig&, std::unique_ptr<audio::OutputCallbackState>) override {
    return std::unexpected(std::string("no device"));
  }
};

using testing::pump_until;

struct Linked {
  globals::Globals g;
  UiBridgePtr bridge = std::make_shared<UiBridge>();
  std::unique_ptr<MediaLink> link;
  workers::WorkerContext ctx;

  Linked() {
    bridge->open(QCoreApplication::instance());
    auto started = MediaLink::start(bridge, g, [] { return std::make_unique<NoDevice>(); });
    EXPECT_TRUE(started.has_value());
    link = std::move(*started);
    link->connect_worker(ctx);
    link->install_handlers(g);
  }
  ~Linked() {
    ctx = {};  // the preview worker's side goes first, as at shutdown
    link->close();
    // The joined workers may have posted deliveries the test did not wait
    // for. They write the process-wide image store, so they run now rather
    // than in the next test's event loop, over the pictures it dropped.
    QCoreApplication::sendPostedEvents();
    bridge->close();
  }
  void announce(std::uint64_t id, const std::filesystem::path& path, std::uint32_t width,
                bool has_audio) {
    const workers::MediaAnnouncement a{models::MediaId{id}, path, width, has_audio, false};
    ctx.hooks.request_thumbnail(a);
    ctx.hooks.register_strip(a);
  }
};

TEST(PlaybackHandlers, WithoutADeviceTheWallClockRunsPlaybackToItsEnd) {
  support::LogCapture log;
  Linked app;
  // The output is opened on a thread of its own.
  EXPECT_TRUE(pump_until([&] {
    return log.contains("audio output unavailable, playback clock falls back to wall time: "
                        "no default output device",
                        "tarvane_ui::audio");
  }));
  EXPECT_FALSE(app.link->has_audio_output());
  EXPECT_FALSE(app.link->clock().mixer.has_value());
  const auto& shared = *app.link->clock().shared;
  globals::PlaybackState& playback = *app.g.playback_state;

  playback.resume_playback(100, 1, 1);
  EXPECT_TRUE(shared.playing.load());
  EXPECT_EQ(shared.session.load(), 1u);
  EXPECT_EQ(shared.start_frame.load(), 100);
  // Rate 1/1 without audio output still runs on the wall clock.
  EXPECT_EQ(playback.current_position(100, 5'000, 6'000, 30, 1, 1, 1), 130);
  EXPECT_EQ(playback.current_position(100, 5'000, 4'000, 30, 1, 1, 1), 100);
  EXPECT_EQ(playback.current_position(100, 0, 1'000, 30, 1, 2, 1), 160);
  EXPECT_EQ(playback.current_position(100, 0, 500, 30, 1, -1, 2), 93);

  // A shuttle rate stops the sound and leaves the position to the wall clock.
  playback.resume_playback(120, 2, 1);
  EXPECT_FALSE(shared.playing.load());
  EXPECT_EQ(shared.session.load(), 1u);

  // The end of the range: the clock stops at once, the flag one turn later.
  playback.resume_playback(0, 1, 1);
  app.g.timeline_state->set_playing(true);
  playback.finish_playback();
  EXPECT_FALSE(shared.playing.load());
  EXPECT_TRUE(app.g.timeline_state->playing());
  EXPECT_TRUE(pump_until([&] { return !app.g.timeline_state->playing(); }));

  app.link->close();
  EXPECT_FALSE(playback.has_current_position_handler());
  EXPECT_FALSE(app.g.strip_state->has_request_filmstrip_handler());
}

TEST(MediaLink, CloseStopsAndJoinsBothWorkersWhileSendersRemain) {
  Linked app;
  // The preview worker's hooks in `ctx` still hold both request senders;
  // they do not keep the workers waiting for requests.
  ASSERT_TRUE(static_cast<bool>(app.ctx.hooks.request_thumbnail));
  ASSERT_TRUE(static_cast<bool>(app.ctx.hooks.register_strip));
  app.link->close();
  // Requests through those senders now reach nobody.
  image_store().drop_thumbnail(media().video);
  app.announce(23, media().video, 64, false);
  QCoreApplication::processEvents();
  EXPECT_EQ(image_store().thumbnail_url(media().video), QString());
}

TEST(StripHandlers, TileRangesFollowZoomSpeedAndVisibility) {
  struct Case {
    const char* name;
    TileQuery query;
    double tile_px;
    bool some;
    std::int32_t level = 0;
    std::int64_t first = 0, last = 0;
  };
  // 25 fps at 4 px per frame: 100 px per second of source.
  const TileQuery base{"5", 0.0f, 250, 25, 1, 1.0f, 4.0f, 0, 0};
  auto with = [&](auto change) {
    TileQuery q = base;
    change(q);
    return q;
  };
  const Case cases[] = {
      {"waveform at 100 px/s: 1 s tiles", base, kWaveformTilePixels, true, 0, 0, 3},
      {"filmstrip at 100 px/s: 2 s tiles", base, kFilmstripTilePixels, true, 1, 0, 2},
      {"a letter in the id", with([](TileQuery& q) { q.media_id = "5a"; }), 64, false},
      {"an empty id", with([](TileQuery& q) { q.media_id = ""; }), 64, false},
      {"a lone plus", with([](TileQuery& q) { q.media_id = "+"; }), 64, false},
      {"a minus", with([](TileQuery& q) { q.media_id = "-5"; }), 64, false},
      {"a plus and digits", with([](TileQuery& q) { q.media_id = "+5"; }), 64, true, 0, 0, 3},
      {"zero zoom", with([](TileQuery& q) { q.px_per_frame = 0.0f; }), 64, false},
      {"zero length", with([](TileQuery& q) { q.length = 0; }), 64, false},
      {"speed 0 counts as 1", with([](TileQuery& q) { q.speed = 0.0f; }), 64, true, 0, 0, 3},
      {"speed -2 counts as 1", with([](TileQuery& q) { q.speed = -2.0f; }), 64, true, 0, 0, 3},
      {"source offset 3.5 s", with([](TileQuery& q) { q.source_in = 3.5f; }), 64, true, 0, 3, 7},
      {"a long clip asks for at most 256 tiles",
       with([](TileQuery& q) {
         q.length = 25'000;
         q.last_block = 390;  // 100,000 px visible
       }),
       64, true, 0, 0, 255},
      {"an offset too far for microseconds", with([](TileQuery& q) { q.source_in = 1e30f; }), 64,
       false},
      // Reversed, the left edge shows the source's end (10 s here).
      {"reversed: the tiles before the source's end", with([](TileQuery& q) { q.reversed = true; }),
       64, true, 0, 6, 9},
      {"reversed from 3.5 s",
       with([](TileQuery& q) {
         q.reversed = true;
         q.source_in = 3.5f;
       }),
       64, true, 0, 9, 13},
      {"reversed, scrolled 1,000 px in",
       with([](TileQuery& q) {
         q.reversed = true;
         q.length = 2500;
         q.first_block = q.last_block = 4;
       }),
       64, true, 0, 86, 90},
      {"a long reversed clip asks for the 256 tiles at its left edge",
       with([](TileQuery& q) {
         q.reversed = true;
         q.length = 25'000;
         q.last_block = 390;
       }),
       64, true, 0, 744, 999},
      {"reversed, an offset too far for microseconds",
       with([](TileQuery& q) {
         q.reversed = true;
         q.source_in = 1e30f;
       }),
       64, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto range = tile_range(c.query, c.tile_px);
    ASSERT_EQ(range.has_value(), c.some);
    if (!range) continue;
    EXPECT_EQ(range->level, c.level);
    EXPECT_EQ(range->first, c.first);
    EXPECT_EQ(range->last, c.last);
    EXPECT_DOUBLE_EQ(range->pixels_per_second, 100.0);
  }
}

// A clip of 30 fps footage under a ramp, its waveform asked for: each tile
// lies from the place where the clip's ramp plays its slot's start to where
// it plays its end, to the half millisecond also on a ten-minute clip
// (where places a 64th of the clip apart missed by four pictures), the tiles
// meet, and they narrow where the ramp runs fast. No tile is drawn wider
// than its picture: under "Bullet" the slow part is laid in finer slots. A
// curve that holds one speed lays them as a clip at that speed does.
TEST(StripHandlers, ARampedClipsWaveformLiesUnderTheTicksThatPlayIt) {
  const struct {
    const char* name;
    std::optional<models::Param> curve;
    bool reversed = false;
    int narrowing = 0;  // pixels a source second, left to right: -1 fewer, 1 more
    bool even = false;  // as wide as a clip at one speed lays them
    std::int64_t pictures = 300;
    float pixels_per_tick = 4.0f;
  } cases[] = {
      {"ramp up", models::speed_curve_preset("ramp_up"), false, -1},
      {"ramp down", models::speed_curve_preset("ramp_down"), false, 1},
      {"ramp up, reversed", models::speed_curve_preset("ramp_up"), true, 1},
      {"one speed", models::Param::keyframed({{0, 1.0f, {}}, {1000, 1.0f, {}}}), false, 0, true},
      {"bullet", models::speed_curve_preset("bullet")},
      {"ramp up, ten minutes", models::speed_curve_preset("ramp_up"), false, -1, false, 18000,
       0.5f},
      {"bullet, ten minutes, reversed", models::speed_curve_preset("bullet"), true, 0, false, 18000,
       0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto project = models::Project::new_("p", {30, 1});
    const auto video =
        project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = "/media/clip.mp4";
    m.frame_rate = {30, 1};
    m.duration = {c.pictures, {30, 1}};
    m.has_audio = true;
    const auto media_id = project.insert_media(m);
    const auto clip_id =
        *project.add_clip(video, media_id, {{0, {30, 1}}, {c.pictures, {30, 1}}}, {0, {30, 1}});
    ASSERT_TRUE(project.set_speed_curve(clip_id, c.curve));
    ASSERT_TRUE(project.set_clip_speed(clip_id, {1, 1}, c.reversed));
    const models::Clip& clip = *project.clip(clip_id);
    const std::int64_t length = clip.timeline.duration.value;
    const double width = static_cast<double>(length) * c.pixels_per_tick;
    const double source_s = static_cast<double>(c.pictures) / 30.0;
    TileQuery query{QString::number(media_id.value),
                    0.0f,
                    static_cast<int>(length),
                    30,
                    1,
                    1.0f,
                    c.pixels_per_tick,
                    0,
                    static_cast<int>(width / 256.0),
                    c.reversed,
                    workers::ramp_source_times(clip)};
    const auto laid = ramp_waveform_tiles(query);
    ASSERT_TRUE(laid.has_value());
    const auto slot_of = [](std::int32_t level) {
      return static_cast<double>(workers::strips::slot_length_us(level)) / 1e6;
    };
    // The slots of the source from 0 s to its end, whole or in parts.
    ASSERT_EQ(laid->range.first, 0);
    ASSERT_GE(static_cast<double>(laid->range.last + 1) * slot_of(laid->range.level), source_s);
    // The source second the clip plays at `x` pixels from its left edge.
    const auto played_at = [&](double x) {
      const double fraction =
          models::Clip::speed_progress(clip.speed_curve, x / width, clip.speed_curve_span);
      return source_s * (c.reversed ? 1.0 - fraction : fraction);
    };
    double covered = 0.0;  // source seconds, from 0
    double density = 0.0;  // pixels a source second of the tile before
    for (std::size_t i = 0; i < laid->places.size(); ++i) {
      SCOPED_TRACE(i);
      const auto& place = laid->places[i];
      const double slot_s = slot_of(place.level);
      const double start_s = static_cast<double>(place.index) * slot_s;
      const double end_s = start_s + slot_s;
      EXPECT_NEAR(start_s, covered, 1e-9);
      covered = end_s;
      if (end_s > source_s) break;  // past the clip's end
      EXPECT_NEAR(played_at(place.x), c.reversed ? end_s : start_s, 0.000'5);
      EXPECT_NEAR(played_at(place.x + place.width), c.reversed ? start_s : end_s, 0.000'5);
      EXPECT_LE(place.width, workers::strips::kTileWidth);
      if (i == 0) {
        density = place.width / slot_s;
        continue;
      }
      const auto& before = laid->places[i - 1];
      const float meets = c.reversed ? place.x + place.width : before.x + before.width;
      EXPECT_NEAR(meets, c.reversed ? before.x : place.x, 0.01f);
      if (c.narrowing != 0) {
        EXPECT_GT((place.width / slot_s - density) * static_cast<double>(c.narrowing), 0.0);
      } else if (c.even) {
        EXPECT_NEAR(place.width, 30.0 * c.pixels_per_tick * slot_s, 0.5);
      }
      density = place.width / slot_s;
    }
    EXPECT_GE(covered, source_s);
  }
}

TEST(StripHandlers, BadRequestsSendNothing) {
  auto [tx, rx] = support::make_channel<workers::strips::StripRequest>();
  EXPECT_TRUE(request_filmstrip_tiles(TileQuery{"x1", 0, 25, 25, 1, 1, 4, 0, 0}, tx).isEmpty());
  EXPECT_TRUE(request_waveform_tiles(TileQuery{"1", 0, 25, 25, 1, 1, 0, 0, 0}, tx).isEmpty());
  EXPECT_FALSE(rx.try_recv().has_value());
}

// A clip whose head falls inside a tile of its file's grid: that tile's
// picture is not in the clip, so the clip's head gets a tile of its own up to
// the next tile of the grid, showing the picture the clip shows there (a
// quarter millisecond inside the clip) as large as the grid's; the later
// tiles keep the grid. A head on the grid needs none.
TEST(StripHandlers, AClipsHeadTileShowsItsFirstPictureAndTheRestKeepTheGrid) {
  struct Row {
    float x, width;
    float picture_width = 0;  // drawn at, when wider than the tile
  };
  struct Case {
    const char* name;
    const char* media_id;  // one of its own: the strips ask for each picture once
    float source_in;
    bool reversed;
    std::vector<Row> rows;           // in the source's order
    std::vector<std::int64_t> grid;  // the times asked for on the grid
    std::vector<std::int64_t> head;  // the time asked for at the head
  };
  // 25 fps at 4 px per frame, ten seconds: 2 s tiles of 200 px.
  const Case cases[] = {
      {"from 2.4 s",
       "61",
       2.4f,
       false,
       {{0, 160, 200}, {160, 200}, {360, 200}},
       {4'000'000, 6'000'000},
       {2'400'250}},
      {"from 2.0 s, on the grid",
       "62",
       2.0f,
       false,
       {{0, 200}, {200, 200}, {400, 200}},
       {2'000'000, 4'000'000, 6'000'000},
       {}},
      // Reversed, the left end shows the source's end, 12.4 s.
      {"reversed from 2.4 s",
       "63",
       2.4f,
       true,
       {{440, 200}, {240, 200}, {40, 200}, {0, 40, 200}},
       {8'000'000, 10'000'000, 12'000'000},
       {12'399'750}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [tx, rx] = support::make_channel<workers::strips::StripRequest>();
    const QVariantList rows = request_filmstrip_tiles(
        TileQuery{c.media_id, c.source_in, 250, 25, 1, 1.0f, 4.0f, 0, 0, c.reversed}, tx);
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(c.rows.size()));
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const QVariantMap row = rows[static_cast<qsizetype>(i)].toMap();
      EXPECT_NEAR(row.value("x").toFloat(), c.rows[i].x, 0.01f) << "row " << i;
      EXPECT_NEAR(row.value("width").toFloat(), c.rows[i].width, 0.01f) << "row " << i;
      EXPECT_NEAR(row.value("picture_width").toFloat(), c.rows[i].picture_width, 0.01f)
          << "row " << i;
    }
    for (const auto* times : {&c.grid, &c.head}) {
      if (times->empty()) continue;
      const auto sent = rx.try_recv();
      ASSERT_TRUE(sent.has_value());
      const auto& asked = std::get<workers::strips::request::Filmstrip>(*sent);
      EXPECT_EQ(asked.times, *times);
      EXPECT_EQ(asked.before, c.reversed);
    }
    EXPECT_FALSE(rx.try_recv().has_value());
  }
}

// The cached tile at the clip's start: its row, once a delivery came.
QVariantMap first_row(const QVariantList& rows) {
  return rows.isEmpty() ? QVariantMap() : rows.front().toMap();
}

// Background decoding yields the cores to the pictures being played: a
// thumbnail and a filmstrip asked for while the timeline plays come once it
// stops.
TEST(MediaLink, ThumbnailsAndFilmstripsWaitWhileTheTimelinePlays) {
  Linked app;
  globals::StripState& strips = *app.g.strip_state;
  const auto filmstrip = [&] {
    return first_row(strips.request_filmstrip("31", 0.0f, 25, 25, 1, 1.0f, 10.0f, 0, 0, false, {}, strips.strip_revision()))
        .value("image")
        .toString();
  };
  image_store().drop_thumbnail(media().video);
  app.g.timeline_state->set_playing(true);
  EXPECT_TRUE(support::background_work_held());
  app.announce(31, media().video, 160, false);
  EXPECT_EQ(filmstrip(), QString());
  // A second of the event loop: time enough for both, were they not held.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < until) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(image_store().thumbnail_url(media().video), QString());
  EXPECT_EQ(filmstrip(), QString());

  app.g.timeline_state->set_playing(false);
  EXPECT_FALSE(support::background_work_held());
  EXPECT_TRUE(pump_until([&] { return !image_store().thumbnail_url(media().video).isEmpty(); }));
  EXPECT_TRUE(pump_until([&] { return !filmstrip().isEmpty(); }));
}

TEST(StripHandlers, TilesComeBackFromTheWorkerAndAreServedByTheProvider) {
  Linked app;
  app.announce(7, media().video, 160, true);
  app.announce(8, media().tone, 0, true);
  globals::StripState& strips = *app.g.strip_state;
  TvImageProvider provider;

  struct Kind {
    const char* name;
    std::function<QVariantList(int revision)> ask;
    const char* url_prefix;
    int width, height;
  };
  // 25 fps at 10 px per frame: 250 px per second, one second of clip.
  const Kind kinds[] = {
      {"filmstrip",
       [&](int r) { return strips.request_filmstrip("7", 0.0f, 25, 25, 1, 1.0f, 10.0f, 0, 0, false, {}, r); },
       "image://tv/strip/film/7_0?r=", 160, 90},
      {"waveform",
       [&](int r) { return strips.request_waveform("8", 0.0f, 50, 25, 1, 1.0f, 10.0f, 0, 0, false, {}, r); },
       "image://tv/strip/wave/8_0_-1?r=", 256, 112},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const int before = strips.strip_revision();
    QVariantList rows = kind.ask(before);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(first_row(rows).value("image").toString(), QString());  // not made yet
    EXPECT_EQ(first_row(rows).value("x").toFloat(), 0.0f);

    ASSERT_TRUE(pump_until([&] {
      return strips.strip_revision() > before &&
             !first_row(kind.ask(strips.strip_revision())).value("image").toString().isEmpty();
    }));
    rows = kind.ask(strips.strip_revision());
    const QString url = first_row(rows).value("image").toString();
    EXPECT_TRUE(url.startsWith(QLatin1String(kind.url_prefix))) << url.toStdString();
    // The URL stays put while the picture does.
    EXPECT_EQ(first_row(kind.ask(strips.strip_revision())).value("image").toString(), url);

    QSize size;
    const QImage image = provider.requestImage(url.mid(QStringLiteral("image://tv/").size()),
                                               &size, QSize());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(size, QSize(kind.width, kind.height));
    // Fitted down when the element asks for less.
    EXPECT_LE(provider.requestImage(url.mid(11), &size, QSize(64, 32)).width(), 64);
  }
  QSize size;
  EXPECT_TRUE(provider.requestImage("strip/film/99_0?r=1", &size, QSize()).isNull());
  EXPECT_TRUE(provider.requestImage("nothing/7", &size, QSize()).isNull());
}

ui::MediaRow media_row(std::uint64_t id, const std::filesystem::path& path) {
  ui::MediaRow row;
  row.id = std::to_string(id);
  row.path = path.string();
  row.width = 160;
  row.height = 90;
  row.has_audio = true;
  return row;
}

workers::ProjectionState projection_of(std::vector<ui::MediaRow> rows) {
  workers::ProjectionState state;
  state.project.media = std::move(rows);
  return state;
}

QString thumbnail_of(const globals::RecordListModel& model, const std::string& id) {
  for (const QVariant& row : model.rows()) {
    const auto media = row.value<globals::records::MediaRow>();
    if (media.id == id) return QString::fromStdString(media.thumbnail);
  }
  return {};
}

QString thumbnail_of(globals::EditorState& editor, const std::string& id) {
  return thumbnail_of(*editor.project_models().media(), id);
}

TEST(ThumbnailDelivery, SetsTheRowsOfItsFileInEveryTabAndIsServedByTheProvider) {
  Linked app;
  globals::EditorState& editor = *app.g.editor_state;
  ui::MediaRow sound = media_row(18, media().tone);
  sound.width = 0;
  sound.is_audio = true;
  workers::ProjectionState state =
      projection_of({media_row(6, media().image), media_row(17, media().video), sound});
  state.project.audio_media = {sound};
  (void)editor.project_models().apply(std::move(state.project));
  image_store().drop_thumbnail(media().video);
  image_store().drop_thumbnail(media().tone);

  app.announce(17, media().video, 160, true);
  ASSERT_TRUE(pump_until([&] { return !thumbnail_of(editor, "17").isEmpty(); }));
  const QString url = thumbnail_of(editor, "17");
  EXPECT_TRUE(url.startsWith("image://tv/thumb/")) << url.toStdString();
  EXPECT_EQ(thumbnail_of(editor, "6"), QString());
  EXPECT_EQ(image_store().thumbnail_url(media().video), url);
  EXPECT_EQ(image_store().thumbnail_url(media().tone), QString());  // another file

  // A sound's waveform reaches its row in the Audio tab as in the Media tab.
  app.announce(18, media().tone, 0, true);
  ASSERT_TRUE(pump_until([&] { return !thumbnail_of(editor, "18").isEmpty(); }));
  EXPECT_EQ(thumbnail_of(*editor.project_models().audio_media(), "18"), thumbnail_of(editor, "18"));

  TvImageProvider provider;
  QSize size;
  const QImage image = provider.requestImage(url.mid(11), &size, QSize());
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
  EXPECT_EQ(size, QSize(160, 90));  // the 160x90 source is not enlarged

  // Deleting the media drops its picture.
  app.ctx.hooks.evict_thumbnail(media().video);
  ASSERT_TRUE(pump_until([&] { return image_store().thumbnail_url(media().video).isEmpty(); }));
  EXPECT_TRUE(provider.requestImage(url.mid(11), &size, QSize()).isNull());
}

// Rows of a new projection show the picture already made for their file, and
// a row without one asks for it: after an import whose picture arrived before
// its row, after an undo and a redo, after an undone delete, and when the
// media id stands for another file in another project and back again.
TEST(ThumbnailDelivery, ProjectedRowsTakeTheirPictureFromTheStoreOrAskForIt) {
  Linked app;
  globals::EditorState& editor = *app.g.editor_state;
  const auto project = [&](std::vector<ui::MediaRow> rows) {
    apply_projection(editor, projection_of(std::move(rows)), app.link->thumbnail_requests().get());
  };
  image_store().drop_thumbnail(media().image);
  image_store().drop_thumbnail(media().video);

  // The import's picture arrives before the projection that shows its row.
  app.announce(21, media().image, 160, false);
  ASSERT_TRUE(pump_until([&] { return !image_store().thumbnail_url(media().image).isEmpty(); }));
  project({media_row(21, media().image)});
  const QString url = thumbnail_of(editor, "21");
  EXPECT_TRUE(url.startsWith("image://tv/thumb/")) << url.toStdString();

  project({});                              // undo
  project({media_row(21, media().image)});  // redo
  EXPECT_EQ(thumbnail_of(editor, "21"), url);

  // Another project whose media 21 is the video, then the first one again.
  project({media_row(21, media().video)});
  EXPECT_EQ(thumbnail_of(editor, "21"), QString());
  ASSERT_TRUE(pump_until([&] { return !thumbnail_of(editor, "21").isEmpty(); }));
  EXPECT_EQ(thumbnail_of(editor, "21"), image_store().thumbnail_url(media().video));
  project({media_row(21, media().image)});
  EXPECT_EQ(thumbnail_of(editor, "21"), url);

  // An undone delete: the picture was dropped, the returning row asks again.
  app.ctx.hooks.evict_thumbnail(media().image);
  project({});
  ASSERT_TRUE(pump_until([&] { return image_store().thumbnail_url(media().image).isEmpty(); }));
  project({media_row(21, media().image)});
  EXPECT_EQ(thumbnail_of(editor, "21"), QString());
  ASSERT_TRUE(pump_until([&] { return !thumbnail_of(editor, "21").isEmpty(); }));
  EXPECT_NE(thumbnail_of(editor, "21"), url);

  // A row whose file is missing asks for nothing.
  ui::MediaRow gone = media_row(22, media().dir / "gone.mp4");
  gone.missing = true;
  project({gone});
  EXPECT_EQ(thumbnail_of(editor, "22"), QString());
  EXPECT_TRUE(app.link->thumbnail_requests()->ask(workers::thumbnails::ThumbnailRequest{
      gone.path, 22, workers::thumbnails::ThumbnailKind::Video}));
}

// A clip keeps its row when another project, or a relink, points its media
// id at another file of the same name and length; the strips must then ask
// for that file's tiles. Each projection in turn, and whether it has them ask.
TEST(StripHandlers, AProjectionThatPointsAnIdAtAnotherFileHasTheStripsAskAgain) {
  Linked app;
  globals::EditorState& editor = *app.g.editor_state;
  globals::StripState& strips = *app.g.strip_state;
  const struct {
    const char* step;
    std::filesystem::path file;
    bool asks_again;
  } steps[] = {
      {"first seen", media().video, false},
      {"the same file", media().video, false},
      {"another file", media().tone, true},
      {"a missing file", media().dir / "gone.wav", true},
      {"still missing", media().dir / "gone.wav", false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    const int before = strips.strip_revision();
    apply_projection(editor, projection_of({media_row(31, step.file)}), nullptr, &strips);
    EXPECT_EQ(strips.strip_revision() > before, step.asks_again);
  }
}

}  // namespace
}  // namespace tarvane::shell
