// The handlers of PlaybackState (the playback clock) and StripState (timeline tiles).

#include "shell/playback_handlers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include <QPointer>
#include <QTimer>
#include <QVariantMap>

#include "logic/clock_position.hpp"
#include "shell/image_provider.hpp"

namespace tarvane::shell {
namespace {

namespace audio = workers::audio;
namespace strips = workers::strips;

constexpr double kBlockPixels = 256.0;
constexpr std::int64_t kMaxTilesPerCall = 256;
constexpr std::int32_t kMinLevel = -6;
constexpr std::int32_t kMaxLevel = 26;

// The finest strip level whose slots are at least `tile_px` wide at `pps`
// pixels a second of source.
std::int32_t tile_level(double tile_px, double pps) {
  const double log = std::ceil(std::log2(tile_px / pps));
  return std::isnan(log) ? kMaxLevel : static_cast<std::int32_t>(std::clamp<double>(log, kMinLevel, kMaxLevel));
}

// An unsigned decimal with at most one leading "+"; nothing else.
std::optional<std::uint64_t> parse_media_id(const QString& text) {
  std::string digits = text.toStdString();
  if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// A quarter of a millisecond inside a clip: a source time stored in a float
// never falls just before the picture due at it, and no file's pictures are
// that short.
constexpr std::int64_t kInside = 250;

QVariantList tile_rows(const std::vector<strips::StripTile>& tiles, const char* kind,
                       std::uint64_t media_id, const TileRange& range) {
  ImageStore& store = image_store();
  const std::int64_t slot_us = strips::slot_length_us(range.level);
  QVariantList rows;
  rows.reserve(static_cast<qsizetype>(tiles.size()));
  const bool waveform = std::string_view(kind) == kWaveformKind;
  // A reversed clip's filmstrip frame is the last picture before its
  // slot's end.
  const bool before = range.reversed && !waveform;
  std::int64_t index = range.first + (before ? 1 : 0);
  for (const auto& tile : tiles) {
    // A filmstrip frame depends only on its source time and whether it is
    // the picture at it or before it; a waveform tile also on the level that
    // sets its length.
    QString key = QStringLiteral("%1_%2").arg(media_id).arg(slot_us * index);
    if (before) key += QStringLiteral("_before");
    if (waveform) key += QStringLiteral("_%1").arg(range.level);
    rows.push_back(QVariantMap{{QStringLiteral("image"), store.strip_url(kind, key, tile.image)},
                               {QStringLiteral("width"), tile.width},
                               {QStringLiteral("x"), tile.x}});
    ++index;
  }
  return rows;
}

// The rows of filmstrip pictures asked for at their own source times: each
// the picture due at its time, or (`before`) the last one before it, the same
// picture as a clip's tile of the grid from that time.
QVariantList placed_rows(std::uint64_t media_id, const std::vector<strips::PlacedTime>& places,
                         bool before, const support::Sender<strips::StripRequest>& worker) {
  const auto tiles = strips::thread_strips().request_filmstrip_at(media_id, places, worker, before);
  ImageStore& store = image_store();
  QVariantList rows;
  rows.reserve(static_cast<qsizetype>(tiles.size()));
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    QString key = QStringLiteral("%1_%2").arg(media_id).arg(places[i].time);
    if (before) key += QStringLiteral("_before");
    rows.push_back(
        QVariantMap{{QStringLiteral("image"), store.strip_url(kFilmstripKind, key, tiles[i].image)},
                    {QStringLiteral("width"), tiles[i].width},
                    {QStringLiteral("x"), tiles[i].x}});
  }
  return rows;
}

// The source second a ramped clip shows `offset` ticks from its start: on
// the straight line between the two places of `pairs` around it.
double ramp_source_at(const std::vector<float>& pairs, double offset) {
  const std::size_t places = pairs.size() / 2;
  // The first place at or past `offset`, but never the first nor past the last.
  std::size_t lo = 1;
  std::size_t hi = places - 1;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (pairs[2 * mid] < offset) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  const std::size_t next = lo;
  const double t0 = pairs[2 * (next - 1)];
  const double t1 = pairs[2 * next];
  const double s0 = pairs[2 * next - 1];
  const double s1 = pairs[2 * next + 1];
  if (!(t1 > t0)) return s0;
  return s0 + (s1 - s0) * (offset - t0) / (t1 - t0);
}

// The tick (counted from the clip's start, fractional) at which a ramped
// clip reaches source second `source_s`: the inverse of ramp_source_at, on
// the stretch of `pairs` that holds it, or on the line of the first or last
// stretch beyond them. The source runs one way through the pairs, up or
// (reversed) down; a stretch where it stands still holds no time.
double ramp_tick_at(const std::vector<float>& pairs, double source_s) {
  const std::size_t places = pairs.size() / 2;
  const auto seconds = [&](std::size_t k) { return static_cast<double>(pairs[2 * k + 1]); };
  const double direction = seconds(places - 1) >= seconds(0) ? 1.0 : -1.0;
  std::size_t first_moving = 0;
  while (first_moving + 1 < places && !(seconds(first_moving + 1) != seconds(first_moving)))
    ++first_moving;
  if (first_moving + 1 >= places) return 0.0;
  std::size_t last_moving = places - 2;
  while (!(seconds(last_moving + 1) != seconds(last_moving))) --last_moving;
  // The first place at or past `source_s` along the source's way.
  std::size_t lo = 1;
  std::size_t hi = places;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if ((seconds(mid) - source_s) * direction < 0.0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // The stretch before it moves (the place before is short of `source_s`),
  // unless `source_s` lies beyond the moving stretches.
  const std::size_t chosen = std::clamp(lo - 1, first_moving, last_moving);
  const double t0 = pairs[2 * chosen];
  const double t1 = pairs[2 * chosen + 2];
  const double s0 = seconds(chosen);
  const double s1 = seconds(chosen + 1);
  return t0 + (t1 - t0) * (source_s - s0) / (s1 - s0);
}

// The filmstrip of a ramped clip: tiles laid from its left edge in equal
// stretches of the timeline, each showing the picture the clip shows where
// the tile begins.
QVariantList request_ramp_filmstrip_tiles(const TileQuery& q,
                                          const support::Sender<strips::StripRequest>& worker) {
  const auto media_id = parse_media_id(q.media_id);
  if (!media_id || q.ramp_times.size() < 4 || q.length < 1 || q.fps_num < 1 || q.fps_den < 1 ||
      !(q.px_per_frame > 0.0f))
    return {};
  const double pps = static_cast<double>(q.fps_num) / static_cast<double>(q.fps_den) *
                     static_cast<double>(q.px_per_frame);
  const std::int32_t level = tile_level(kFilmstripTilePixels, pps);
  const double tile_px = pps * static_cast<double>(strips::slot_length_us(level)) / 1'000'000.0;
  const double width = static_cast<double>(q.length) * static_cast<double>(q.px_per_frame);
  const double lo = std::max(static_cast<double>(q.first_block) * kBlockPixels - tile_px, 0.0);
  const double hi = std::min((static_cast<double>(q.last_block) + 1.0) * kBlockPixels + tile_px, width);
  if (!(hi > lo) || !(tile_px > 0.0)) return {};
  const auto first = static_cast<std::int64_t>(std::floor(lo / tile_px));
  const auto last = std::clamp(static_cast<std::int64_t>(std::ceil(hi / tile_px)) - 1, first,
                               first + kMaxTilesPerCall - 1);
  std::vector<strips::PlacedTime> places;
  for (std::int64_t i = first; i <= last; ++i) {
    const double x = static_cast<double>(i) * tile_px;
    const double source_s = ramp_source_at(q.ramp_times, x / static_cast<double>(q.px_per_frame));
    if (!std::isfinite(source_s) || std::abs(source_s) > 1e12) return {};
    places.push_back({std::llround(std::max(source_s, 0.0) * 1'000'000.0) + kInside, static_cast<float>(x),
                      static_cast<float>(tile_px)});
  }
  return placed_rows(*media_id, places, false, worker);
}

// The tile at a clip's head when the slot of the file's grid that holds the
// head starts before it (reversed: ends past it, the head being the source's
// end), so that the slot's own picture is not in the clip: the clip's first
// picture, the one shown at its head, from the clip's edge to the next slot.
// The later slots keep the grid, whose tiles the clips of one file and every
// zoom share.
std::optional<strips::PlacedTime> head_tile(const TileRange& range) {
  const std::int64_t slot_us = strips::slot_length_us(range.level);
  const std::int64_t slot = range.reversed ? range.last : range.first;
  const double slot_s = static_cast<double>(slot_us) / 1'000'000.0;
  const double from_s = static_cast<double>(slot) * slot_s;
  // Also keeps the head's microseconds representable.
  if (!(range.origin_s > from_s && range.origin_s < from_s + slot_s)) return std::nullopt;
  const std::int64_t head_us = std::llround(range.origin_s * 1'000'000.0);
  const std::int64_t from_us = slot * slot_us;
  const std::int64_t inside_us = range.reversed ? head_us - from_us : from_us + slot_us - head_us;
  if (inside_us <= 0 || inside_us >= slot_us) return std::nullopt;  // on the grid
  return strips::PlacedTime{
      range.reversed ? head_us - kInside : head_us + kInside, 0.0f,
      static_cast<float>(static_cast<double>(inside_us) / 1'000'000.0 * range.pixels_per_second)};
}

}  // namespace

void install_playback_handlers(globals::PlaybackState& playback, globals::TimelineState& timeline,
                               std::function<audio::PlaybackClock()> clock, std::function<std::int64_t()> lead_ns) {
  // The shared record of the clock the current run was started on, and how
  // many runs were started. The output opens on a thread of its own, after
  // the window has drawn: a run started before that runs on the wall clock,
  // and the output's own clock, never started, stands at frame 0. The run
  // goes on there from where the picture is, and the sound starts at that
  // frame.
  struct Run {
    std::shared_ptr<audio::PlaybackShared> clock;
    std::uint64_t starts = 0;
  };
  auto run = std::make_shared<Run>();
  playback.on_current_position([clock, run, lead_ns](int start_frame, int start_ms, int now_ms, int fps_num,
                                            int fps_den, int rate_num, int rate_den) {
    const audio::PlaybackClock now = clock();
    const int wall =
        wall_clock_position(start_frame, start_ms, now_ms, fps_num, fps_den, rate_num, rate_den);
    if (!now.audio_clocked(rate_num, rate_den)) return wall;
    if (run->clock != now.shared) {
      now.start(wall);
      run->clock = now.shared;
      return wall;
    }
    return now.audio_position_at(fps_num, fps_den, audio::steady_now_ns(), lead_ns ? lead_ns() : 0);
  });
  playback.on_resume_playback([clock, run](int frame, int rate_num, int rate_den) {
    const audio::PlaybackClock now = clock();
    run->clock = now.shared;
    ++run->starts;
    // Only normal forward speed plays sound; shuttling runs on the wall clock.
    if (rate_num == 1 && rate_den == 1) {
      now.start(frame);
    } else {
      now.stop();
    }
  });
  playback.on_pause_playback([clock] { clock().stop(); });
  QPointer<globals::TimelineState> weak(&timeline);
  playback.on_finish_playback([clock, weak, run] {
    clock().stop();
    // Cleared from the event loop, not inside the tick that reported the end;
    // a run started in between (Space as the end came) plays on.
    if (!weak) return;
    QTimer::singleShot(0, weak.data(), [weak, run, starts = run->starts] {
      if (weak && run->starts == starts) weak->set_playing(false);
    });
  });
}

std::optional<TileRange> tile_range(const TileQuery& q, double tile_px) {
  const auto media_id = parse_media_id(q.media_id);
  if (!media_id) return std::nullopt;
  if (q.length < 1 || q.fps_num < 1 || q.fps_den < 1 || !(q.px_per_frame > 0.0f)) {
    return std::nullopt;
  }
  const double speed = std::isnormal(q.speed) && q.speed > 0.0f ? q.speed : 1.0;
  const double pps = static_cast<double>(q.fps_num) / static_cast<double>(q.fps_den) *
                     static_cast<double>(q.px_per_frame) / speed;
  if (!std::isfinite(pps) || pps == 0.0) return std::nullopt;

  const std::int32_t level = tile_level(tile_px, pps);
  const std::int64_t span_us = strips::slot_length_us(level);
  const double span_s = static_cast<double>(span_us) / 1'000'000.0;
  const double this_tile_px = pps * span_s;

  const double lo = std::max(static_cast<double>(q.first_block) * kBlockPixels - this_tile_px, 0.0);
  const double hi =
      std::min((static_cast<double>(q.last_block) + 1.0) * kBlockPixels + this_tile_px,
               static_cast<double>(q.length) * static_cast<double>(q.px_per_frame));
  if (!(hi > lo)) return std::nullopt;

  const double offset = std::isnan(q.source_in) ? 0.0 : std::max<double>(q.source_in, 0.0);
  // A reversed clip's left edge shows its source's end, and its source runs
  // leftwards from there.
  const double origin =
      q.reversed ? offset + static_cast<double>(q.length) * static_cast<double>(q.px_per_frame) / pps
                 : offset;
  const double from_s = q.reversed ? origin - hi / pps : origin + lo / pps;
  const double to_s = q.reversed ? origin - lo / pps : origin + hi / pps;
  double first_d = std::max(std::floor(from_s / span_s), 0.0);
  // Leftwards, the last tile is the one that ends at or after the clip's
  // visible left edge, not one that starts there.
  double last_d = q.reversed ? std::ceil(to_s / span_s) - 1.0 : std::floor(to_s / span_s);
  if (!(last_d >= first_d)) last_d = first_d;
  // At most so many tiles from the clip's left edge on.
  constexpr double most = static_cast<double>(kMaxTilesPerCall - 1);
  if (q.reversed) {
    first_d = std::max(first_d, last_d - most);
  } else {
    last_d = std::min(last_d, first_d + most);
  }
  // Tile ends must stay representable in microseconds; nothing of a real
  // media file lies beyond that.
  const double max_index =
      static_cast<double>(std::numeric_limits<std::int64_t>::max() / span_us - kMaxTilesPerCall);
  if (!(first_d <= max_index)) return std::nullopt;

  TileRange range;
  range.media_id = *media_id;
  range.level = level;
  range.first = static_cast<std::int64_t>(first_d);
  range.last = static_cast<std::int64_t>(last_d);
  range.pixels_per_second = pps;
  range.origin_s = origin;
  range.reversed = q.reversed;
  return range;
}

QVariantList request_filmstrip_tiles(const TileQuery& query,
                                     const support::Sender<strips::StripRequest>& worker) {
  if (!query.ramp_times.empty()) return request_ramp_filmstrip_tiles(query, worker);
  const auto range = tile_range(query, kFilmstripTilePixels);
  if (!range) return {};
  const std::optional<strips::PlacedTime> head = head_tile(*range);
  TileRange grid = *range;
  if (head && range->reversed) --grid.last;
  if (head && !range->reversed) ++grid.first;
  QVariantList rows;
  if (grid.first <= grid.last) {
    auto tiles = strips::thread_strips().request_filmstrip(
        grid.media_id, grid.first, grid.last, strips::slot_length_us(grid.level),
        grid.pixels_per_second, grid.origin_s, worker, grid.reversed);
    rows = tile_rows(tiles, kFilmstripKind, grid.media_id, grid);
  }
  if (!head) return rows;
  QVariantList at_head = placed_rows(range->media_id, {*head}, range->reversed, worker);
  // Its picture drawn as large as the grid's, from the clip's edge on.
  QVariantMap row = at_head.front().toMap();
  row.insert(QStringLiteral("picture_width"),
             range->pixels_per_second * static_cast<double>(strips::slot_length_us(range->level)) /
                 1'000'000.0);
  at_head.front() = row;
  // In the source's order, as the grid's rows: a reversed clip's head is its left end.
  return range->reversed ? rows + at_head : at_head + rows;
}

std::optional<RampedTiles> ramp_waveform_tiles(const TileQuery& q) {
  const auto media_id = parse_media_id(q.media_id);
  if (!media_id || q.ramp_times.size() < 4 || q.length < 1 || !(q.px_per_frame > 0.0f))
    return std::nullopt;
  for (const float value : q.ramp_times) {
    if (!std::isfinite(value) || std::abs(value) > 1e12f) return std::nullopt;
  }
  const double px = q.px_per_frame;
  const double width = static_cast<double>(q.length) * px;
  const double origin = ramp_source_at(q.ramp_times, 0.0);
  const double source_s = std::abs(ramp_source_at(q.ramp_times, q.length) - origin);
  if (!(source_s > 0.0)) return std::nullopt;
  // Tiles as long as those of a clip of this source and length at one
  // speed: through the ramp they come out narrower where it runs fast.
  const double pps = width / source_s;
  const std::int32_t level = tile_level(kWaveformTilePixels, pps);
  const double slot_s = static_cast<double>(strips::slot_length_us(level)) / 1'000'000.0;
  const double lo = std::max(static_cast<double>(q.first_block) * kBlockPixels, 0.0);
  const double hi = std::min((static_cast<double>(q.last_block) + 1.0) * kBlockPixels, width);
  if (!(hi > lo)) return std::nullopt;
  const double a = ramp_source_at(q.ramp_times, lo / px);
  const double b = ramp_source_at(q.ramp_times, hi / px);
  double first = std::max(std::floor(std::min(a, b) / slot_s), 0.0);
  double last = std::max(std::floor(std::max(a, b) / slot_s), first);
  // At most so many tiles, from the clip's left edge on.
  constexpr double most = static_cast<double>(kMaxTilesPerCall - 1);
  if (q.reversed) {
    first = std::max(first, last - most);
  } else {
    last = std::min(last, first + most);
  }
  RampedTiles out;
  out.range = TileRange{
      *media_id, level,     static_cast<std::int64_t>(first), static_cast<std::int64_t>(last), pps,
      origin,    q.reversed};
  const auto place_of = [&](std::int32_t at_level, std::int64_t index) {
    const double slot = static_cast<double>(strips::slot_length_us(at_level)) / 1'000'000.0;
    const double from = px * ramp_tick_at(q.ramp_times, static_cast<double>(index) * slot);
    const double to = px * ramp_tick_at(q.ramp_times, static_cast<double>(index + 1) * slot);
    return RampedTiles::Place{at_level, index, static_cast<float>(std::min(from, to)),
                              static_cast<float>(std::abs(to - from))};
  };
  // Where the ramp runs slower than the clip's mean, a slot can be drawn
  // several times as wide as its picture, its bars coarse: such a slot is
  // shown as its two halves, one level finer, until none is wider than its
  // picture. Halves wholly outside the visible part are left, and each
  // split adds a tile, never past the 256 of one request.
  constexpr double kWidest = strips::kTileWidth;
  std::int64_t tiles = out.range.last - out.range.first + 1;
  const auto lay = [&](const auto& self, const RampedTiles::Place& place) -> void {
    if (!(place.width > kWidest && place.level > kMinLevel && tiles < kMaxTilesPerCall)) {
      out.places.push_back(place);
      return;
    }
    ++tiles;
    for (const std::int64_t half : {2 * place.index, 2 * place.index + 1}) {
      const RampedTiles::Place part = place_of(place.level - 1, half);
      if (part.x + part.width >= lo && part.x <= hi) self(self, part);
    }
  };
  for (std::int64_t i = out.range.first; i <= out.range.last; ++i) lay(lay, place_of(level, i));
  return out;
}

QVariantList request_waveform_tiles(const TileQuery& query,
                                    const support::Sender<strips::StripRequest>& worker) {
  if (!query.ramp_times.empty()) {
    const std::optional<RampedTiles> ramped = ramp_waveform_tiles(query);
    if (!ramped) return {};
    // One request for each run of slots of one level that follow each other.
    QVariantList rows;
    const auto& places = ramped->places;
    for (std::size_t from = 0; from < places.size();) {
      std::size_t to = from;
      while (to + 1 < places.size() && places[to + 1].level == places[from].level &&
             places[to + 1].index == places[to].index + 1)
        ++to;
      TileRange run = ramped->range;
      run.level = places[from].level;
      run.first = places[from].index;
      run.last = places[to].index;
      auto tiles = strips::thread_strips().request_waveform(run.media_id, run.level, run.first,
                                                            run.last, run.pixels_per_second,
                                                            run.origin_s, worker, run.reversed);
      for (std::size_t i = 0; i < tiles.size() && from + i <= to; ++i) {
        tiles[i].x = places[from + i].x;
        tiles[i].width = places[from + i].width;
      }
      rows.append(tile_rows(tiles, kWaveformKind, run.media_id, run));
      from = to + 1;
    }
    return rows;
  }
  const auto range = tile_range(query, kWaveformTilePixels);
  if (!range) return {};
  auto tiles = strips::thread_strips().request_waveform(range->media_id, range->level, range->first,
                                                        range->last, range->pixels_per_second,
                                                        range->origin_s, worker, range->reversed);
  return tile_rows(tiles, kWaveformKind, range->media_id, *range);
}

void ask_strips_again(globals::StripState& strips) {
  const int revision = strips.strip_revision();
  if (revision < std::numeric_limits<int>::max()) strips.set_strip_revision(revision + 1);
}

namespace {

std::vector<float> floats_of(const QVariantList& values) {
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(values.size()));
  for (const QVariant& value : values) out.push_back(value.toFloat());
  return out;
}

}  // namespace

void install_strip_handlers(globals::StripState& state,
                            const support::Sender<strips::StripRequest>& worker) {
  // `revision` is only there so that the QML binding runs again after a delivery.
  state.on_request_filmstrip([worker](const QString& media_id, float source_in, int length,
                                      int fps_num, int fps_den, float speed, float px_per_frame,
                                      int first_block, int last_block, bool reversed,
                                      const QVariantList& ramp_times, int /*revision*/) {
    return request_filmstrip_tiles(
        TileQuery{media_id, source_in, length, fps_num, fps_den, speed, px_per_frame, first_block,
                  last_block, reversed, floats_of(ramp_times)},
        worker);
  });
  state.on_request_waveform([worker](const QString& media_id, float source_in, int length,
                                     int fps_num, int fps_den, float speed, float px_per_frame,
                                     int first_block, int last_block, bool reversed,
                                     const QVariantList& ramp_times, int /*revision*/) {
    return request_waveform_tiles(
        TileQuery{media_id, source_in, length, fps_num, fps_den, speed, px_per_frame, first_block,
                  last_block, reversed, floats_of(ramp_times)},
        worker);
  });
}

}  // namespace tarvane::shell
