#pragma once
// The handlers of PlaybackState (the playback clock: position, start, pause,
// finish) and of StripState (filmstrip and waveform tiles of timeline clips).

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QVariantList>

#include "globals/playback_state.hpp"
#include "globals/strip_state.hpp"
#include "globals/timeline_state.hpp"
#include "media_workers/playback.hpp"
#include "media_workers/strips.hpp"
#include "tarvane/support/channel.hpp"

namespace tarvane::shell {

// Installs current_position, resume_playback, pause_playback and
// finish_playback, each asking `clock` for the clock of the moment (the wall
// clock until the audio output is open; a run started before goes on from
// where it is on the output's clock once it is). finish_playback clears
// TimelineState.playing one event-loop turn later (the timeline is held weakly).
// On the output's clock the position is `lead_ns()` ahead of the sound heard
// (the window's present delay), so that a picture asked for reaches the
// screen as its sound is heard; none without `lead_ns`.
void install_playback_handlers(globals::PlaybackState& playback, globals::TimelineState& timeline,
                               std::function<workers::audio::PlaybackClock()> clock,
                               std::function<std::int64_t()> lead_ns = {});

// The clip geometry a tile request is made with, in the order the timeline
// clip parts pass it.
struct TileQuery {
  QString media_id;      // decimal, an optional leading "+"
  float source_in = 0;   // seconds of source at the clip's first frame
  int length = 0;        // frames on the timeline
  int fps_num = 0;
  int fps_den = 0;
  float speed = 1;
  float px_per_frame = 0;
  int first_block = 0;   // visible 256-pixel blocks from the clip's left edge
  int last_block = 0;
  bool reversed = false; // the source runs from the clip's right edge to its left
  // Through a ramp: ticks from the clip's start and the source seconds shown
  // there, in pairs (the clip's ramp_source_times); empty without one.
  std::vector<float> ramp_times;
};

// Which tiles cover the visible part of a clip.
struct TileRange {
  std::uint64_t media_id = 0;
  std::int32_t level = 0;     // a tile covers 1,000,000 × 2^level µs of source
  std::int64_t first = 0;     // tile indices, at most 256 of them
  std::int64_t last = 0;
  double pixels_per_second = 0;
  double origin_s = 0;        // the source time at the clip's left edge, never negative
  bool reversed = false;
};

// The tiles of `query` for tiles `tile_px` pixels wide or wider (128 for
// filmstrips, 64 for waveforms); nothing for bad input or nothing visible.
[[nodiscard]] std::optional<TileRange> tile_range(const TileQuery& query, double tile_px);

// The waveform tiles of a ramped clip (a query with ramp_times): the source
// slots of the tiles a clip of the same source and length at one speed
// would have, each laid from the place where the ramp reaches its start to
// the place where it reaches its end (pixels from the clip's left edge), so
// that every tick of the clip shows the sound it plays. A slot the ramp
// draws wider than its 256-pixel picture is laid as its halves, a level
// finer, until none is. Nothing for bad input or nothing visible.
struct RampedTiles {
  struct Place {
    std::int32_t level = 0;  // the slot's level and index at that level
    std::int64_t index = 0;
    float x = 0.0f;
    float width = 0.0f;
  };
  TileRange range;            // the level and slots of a clip at one speed
  std::vector<Place> places;  // in the source's order, at most 256
};
[[nodiscard]] std::optional<RampedTiles> ramp_waveform_tiles(const TileQuery& query);

inline constexpr double kFilmstripTilePixels = 128.0;
inline constexpr double kWaveformTilePixels = 64.0;

// Answers a tile request from the UI thread's strip cache (rows
// {image: URL or empty, width, x}) and sends the missing tiles to `worker`.
[[nodiscard]] QVariantList request_filmstrip_tiles(const TileQuery& query,
                                                   const support::Sender<workers::strips::StripRequest>& worker);
[[nodiscard]] QVariantList request_waveform_tiles(const TileQuery& query,
                                                  const support::Sender<workers::strips::StripRequest>& worker);

// Has every strip of the timeline ask for its tiles again: bumps
// strip_revision (saturating).
void ask_strips_again(globals::StripState& strips);

// Installs request_filmstrip and request_waveform, each holding a copy of
// `worker`.
void install_strip_handlers(globals::StripState& strips,
                            const support::Sender<workers::strips::StripRequest>& worker);

}  // namespace tarvane::shell
