// The strip worker thread: filmstrip frames and waveform tiles.

#include "media_workers/strips.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "tarvane/decoder/audio/waveform.hpp"
#include "tarvane/decoder/video/strip.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/background_hold.hpp"
#include "tarvane/support/thread_priority.hpp"

namespace tarvane::workers::strips {

namespace {

// Turns queued requests into pictures on the worker thread and hands them to the sink. The loop in
// run drains the channel through register_media, which applies registrations at once and stacks
// everything else, then serves one stacked request through handle_request before it looks at the
// channel again. Filmstrips are decoded anew for each request, while waveform tiles are drawn from
// peaks kept per file. The state belongs to run and is passed down by reference without a lock, so
// these functions must stay on one thread.
constexpr double kPeaksPerSecond = 100.0;
// At 100 peaks per second this many peaks span 20,000 s, a little over five and a half hours.
constexpr std::uint64_t kMaxPeaks = 2'000'000;

std::shared_ptr<spdlog::logger> log() { return support::logger(kLogTarget); }

void serve_filmstrip(const request::Filmstrip& req, WorkerState& state, StripSink& sink,
                     const std::stop_token& stop) {
  FilmstripDelivery out;
  out.media_id = req.media_id;
  out.before = req.before;
  out.entries.reserve(req.times.size());
  // Each asked time gets an entry before any decoding, so a failed or partial decode still answers
  // it and the UI can clear its mark.
  for (std::int64_t t : req.times) out.entries.push_back(FilmstripEntry{t, std::nullopt});

  auto reg = state.registrations.find(req.media_id);
  // An unregistered id is still answered below, with an empty file key and no frames.
  if (reg == state.registrations.end()) {
    log()->error("filmstrip request for unregistered media media_id={}", req.media_id);
  } else {
    const std::filesystem::path& path = reg->second.path;
    out.file = media_file_key(path);
    std::vector<double> seconds;
    seconds.reserve(req.times.size());
    for (std::int64_t t : req.times) seconds.push_back(static_cast<double>(t) / 1'000'000.0);
    auto done = decoder::video::decode_filmstrip(
        path, seconds, kFilmstripWidth, kFilmstripHeight,
        [&](std::size_t index, decoder::video::RgbaImage image) {
          // The index refers to `seconds`, which was built in the order of the entries, so it
          // selects the entry for the same time.
          if (index < out.entries.size())
            out.entries[index].frame = Picture{image.width, image.height, std::move(image.pixels)};
          // The next picture waits while the player plays.
          support::wait_while_background_held(stop);
        },
        stop,
        req.before ? decoder::video::FilmstripPick::before : decoder::video::FilmstripPick::due_at);
    // This test comes before the error check, so a decode cut short by a stop is not logged as a
    // failure.
    if (stop.stop_requested()) return;
    if (!done) {
      log()->error("filmstrip decode failed: {} media_id={} path={}", done.error().message(),
                   req.media_id, path.string());
    }
  }
  if (out.entries.empty()) return;
  // The id is copied because `out` has been moved from by the time the log line needs it.
  const std::uint64_t id = out.media_id;
  if (auto ok = sink.deliver_filmstrip(std::move(out)); !ok) {
    log()->error("failed to deliver filmstrip frames to UI: {} media_id={}", ok.error(), id);
  }
}

// The peak list of a registered media item: from the cache, measured now, or
// nothing (unregistered or failed; both remembered until the id is
// registered again).
const PeakFile* peaks_for(std::uint64_t media_id, WorkerState& state, MediaFileKey& file,
                          const std::stop_token& stop) {
  // A remembered failure is answered at once, without another decode or log line.
  if (state.failed.contains(media_id)) return nullptr;
  auto reg = state.registrations.find(media_id);
  if (reg == state.registrations.end()) {
    log()->error("waveform request for unregistered media media_id={}", media_id);
    state.failed.insert(media_id);
    return nullptr;
  }
  file = media_file_key(reg->second.path);
  // The returned pointer aims into a std::map, whose elements stay put when others are added; it
  // would dangle only if this entry were erased.
  if (auto hit = state.peak_cache.find(file); hit != state.peak_cache.end()) return &hit->second;
  auto tiles = decoder::audio::waveform_tiles(reg->second.path, kPeaksPerSecond, kMaxPeaks, stop);
  // Stopped part way: nothing is known about the file, and nothing is remembered.
  if (stop.stop_requested()) return nullptr;
  if (!tiles) {
    log()->error("audio peak decode failed: {} media_id={} path={}", tiles.error().message(),
                 media_id, reg->second.path.string());
    state.failed.insert(media_id);
    return nullptr;
  }
  // Logged before the peaks are moved into the cache, while their size can still be read.
  log()->info("computed audio peak file media_id={} peaks={} per_second={}", media_id,
              tiles->peaks.size(), tiles->peaks_per_second);
  auto [it, inserted] = state.peak_cache.insert_or_assign(
      file, PeakFile{std::move(tiles->peaks), tiles->peaks_per_second});
  (void)inserted;
  return &it->second;
}

void serve_waveform(const request::Waveform& req, WorkerState& state, StripSink& sink,
                    const std::stop_token& stop) {
  MediaFileKey file;
  // The peaks are fetched before the test for empty `starts`, so a request without starts still
  // measures the file and fills the cache.
  const PeakFile* peaks = peaks_for(req.media_id, state, file, stop);
  if (req.starts.empty() || stop.stop_requested()) return;
  const double length_s = static_cast<double>(slot_length_us(req.level)) / 1'000'000.0;
  WaveformDelivery out{req.media_id, std::move(file), req.level, {}};
  out.entries.reserve(req.starts.size());
  for (std::int64_t start : req.starts) {
    WaveformEntry entry{start, std::nullopt};
    // Without peaks the entry goes out with no tile, which still tells the UI that the slot was
    // answered.
    if (peaks != nullptr)
      entry.tile = render_waveform_tile(*peaks, static_cast<double>(start) / 1'000'000.0, length_s);
    out.entries.push_back(std::move(entry));
  }
  const std::uint64_t id = out.media_id;
  if (auto ok = sink.deliver_waveform(std::move(out)); !ok) {
    log()->error("failed to deliver waveform tiles to UI: {} media_id={}", ok.error(), id);
  }
}

}  // namespace


Picture render_waveform_tile(const PeakFile& file, double start_s, double length_s) {
  // The zeroed buffer is a fully transparent tile, and that is what the early return below hands
  // back.
  Picture out{kTileWidth, kTileHeight,
              std::vector<std::uint8_t>(std::size_t{kTileWidth} * kTileHeight * 4, 0)};
  const std::size_t n = file.peaks.size();
  const double r = file.per_second;
  // The negated comparisons also catch NaN, which `r <= 0.0` would let through.
  if (n == 0 || !(r > 0.0) || !(length_s > 0.0) || !std::isfinite(start_s)) return out;
  constexpr int half = static_cast<int>(kTileHeight) / 2;
  // With half = 56 this is 54, so a full bar covers rows 2 to 109 and leaves two rows clear at the
  // top and bottom.
  constexpr int max_h = std::max(1, std::max(half - 2, 0));
  constexpr int bars = static_cast<int>(kTileWidth) / 4;
  const double bar_time = length_s / bars;
  for (int i = 0; i < bars; ++i) {
    const double t = start_s + bar_time * i;
    // For a 1 s tile at 100 peaks per second, bar 3 starts at 0.046875 s, which gives peak 4, and
    // ends at 0.0625 s, which rounds up to 7. It shows the loudest of peaks 4 to 6, and bar 4
    // starts at peak 6 again.
    const double a_real = std::floor(r * t);
    // The value is limited to n while still a double, since converting one that does not fit the
    // integer type is undefined. Times before the start of the audio give 0.
    const std::size_t a =
        a_real > 0.0 ? static_cast<std::size_t>(std::min(a_real, static_cast<double>(n))) : 0;
    // Past the last peak the remaining bars stay transparent, unlike silence, which is drawn as a
    // thin line.
    if (a >= n) break;
    const double b_real = std::ceil(r * (t + bar_time));
    std::size_t b =
        b_real > 0.0 ? static_cast<std::size_t>(std::min(b_real, static_cast<double>(n) + 1.0)) : 0;
    // At least one peak is read even when the rounded end is not beyond `a`; a + 1 stays in range
    // because a < n here.
    b = b > a ? std::min(b, n) : a + 1;
    float v = 0.0f;
    for (std::size_t k = a; k < b; ++k) {
      if (file.peaks[k] > v) v = file.peaks[k];  // NaN never wins
    }
    v = std::clamp(v, 0.0f, 1.0f);
    int h = static_cast<int>(static_cast<double>(v) * max_h);
    // Silence keeps a height of 1, which lights the two middle rows, 55 and 56. A peak of 0.5
    // gives 27 and lights rows 29 to 82.
    if (h == 0) h = 1;
    h = std::min(h, max_h);
    const int y0 = std::max(0, half - h);
    const int y1 = std::min(static_cast<int>(kTileHeight), half + h);
    // Bars touch: a tile is drawn two to four times narrower than its
    // picture, and an unlit column between bars would be kept or dropped by
    // where the screen's pixels fall, splitting a loud bar into slivers.
    const int x0 = 4 * i;
    const int x1 = std::min(4 * i + 4, static_cast<int>(kTileWidth));
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        // Pixels lie row by row at four bytes each, so x = 4, y = 1 starts at (256 + 4) × 4 =
        // 1040.
        const std::size_t at =
            (static_cast<std::size_t>(y) * kTileWidth + static_cast<std::size_t>(x)) * 4;
        out.rgba[at] = 0xff;
        out.rgba[at + 1] = 0xff;
        out.rgba[at + 2] = 0xff;
        out.rgba[at + 3] = 0xd8;
      }
    }
  }
  return out;
}

void register_media(StripRequest message, WorkerState& state, StripSink& sink) {
  if (auto* reg = std::get_if<request::Register>(&message)) {
    log()->info("strip worker registered media media_id={} path={}", reg->media_id,
                reg->path.string());
    // A new registration (a relink, or another project reusing the id) gets a
    // fresh chance at its waveform.
    state.failed.erase(reg->media_id);
    MediaFileKey file = media_file_key(reg->path);
    // A repeated registration replaces the path, and requests already on the stack use the new
    // one, because the path is looked up when they are served.
    state.registrations[reg->media_id] = WorkerState::Registration{reg->path};
    if (auto ok = sink.registered(reg->media_id, std::move(file)); !ok) {
      log()->error("failed to announce registered media to UI: {} media_id={}", ok.error(),
                   reg->media_id);
    }
    return;
  }
  state.pending.push_back(std::move(message));
}

void handle_request(const StripRequest& message, WorkerState& state, StripSink& sink,
                    const std::stop_token& stop) {
  // A registration matches neither branch; register_media has already dealt with those and never
  // stacks them.
  if (const auto* film = std::get_if<request::Filmstrip>(&message)) {
    serve_filmstrip(*film, state, sink, stop);
  } else if (const auto* wave = std::get_if<request::Waveform>(&message)) {
    serve_waveform(*wave, state, sink, stop);
  }
}

void run(support::Receiver<StripRequest> requests, std::shared_ptr<StripSink> sink,
         const std::stop_token& stop) {
  // Background work: it yields the cores to playback and seeks.
  support::lower_current_thread_priority();
  WorkerState state;
  while (!stop.stop_requested()) {
    // The thread blocks on the channel only when nothing is stacked. Otherwise it just takes what
    // has already arrived, so old requests are not held up waiting for new ones.
    if (state.pending.empty()) {
      auto message = requests.recv(stop);
      if (!message) return;
      register_media(std::move(*message), state, *sink);
    }
    while (auto more = requests.try_recv()) register_media(std::move(*more), state, *sink);
    // Only registrations arrived, so there is nothing to serve yet.
    if (state.pending.empty()) continue;
    support::wait_while_background_held(stop);
    // The wait above can end because of a stop, so the flag is tested again before a request is
    // taken.
    if (stop.stop_requested()) return;
    // If A and B are stacked, B is served first; if C arrives meanwhile, it is drained next and
    // goes ahead of A.
    StripRequest next = std::move(state.pending.back());
    state.pending.pop_back();
    handle_request(next, state, *sink, stop);
  }
}

}  // namespace tarvane::workers::strips
