#pragma once
// The strip worker ("tarvane-strips"): filmstrip frames and waveform tiles of
// timeline clips, and the UI thread's side of them (caches, the slots already
// asked for, the use counter).
//
// The worker only knows media files the preview worker registered with it.
// Every result carries the file it was made from; the UI caches key their
// entries by that file, so a media id that another project reuses, or that a
// relink points at another file, never shows pictures of the old file.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stop_token>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "media_workers/media_file_key.hpp"
#include "tarvane/support/channel.hpp"

namespace tarvane::workers::strips {

inline constexpr char kLogTarget[] = "tarvane_ui::strips";

inline constexpr std::uint32_t kFilmstripWidth = 256;
inline constexpr std::uint32_t kFilmstripHeight = 128;
inline constexpr std::uint32_t kTileWidth = 256;
inline constexpr std::uint32_t kTileHeight = 112;
inline constexpr std::size_t kCacheLimit = 1024;
inline constexpr std::size_t kCacheTrimmed = 768;

// Microseconds of source time covered by one slot of `level` (clamped to
// -6..26): 1,000,000 × 2^level.
[[nodiscard]] std::int64_t slot_length_us(std::int32_t level);

namespace request {
struct Register {
  std::uint64_t media_id = 0;
  std::filesystem::path path;
};
struct Filmstrip {
  std::uint64_t media_id = 0;
  std::vector<std::int64_t> times;  // source microseconds
  // Each picture is the last one before its time rather than the one due at
  // it: a reversed clip's tile begins where its stretch of source ends.
  bool before = false;
};
struct Waveform {
  std::uint64_t media_id = 0;
  std::int32_t level = 0;
  std::vector<std::int64_t> starts;  // source microseconds
};
}  // namespace request

using StripRequest = std::variant<request::Register, request::Filmstrip, request::Waveform>;

// Tightly packed RGBA.
struct Picture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

struct FilmstripEntry {
  std::int64_t time = 0;
  std::optional<Picture> frame;  // fitted into 256 × 128; nothing when no frame came
};

struct WaveformEntry {
  std::int64_t start = 0;
  std::optional<Picture> tile;  // 256 × 112; nothing without peaks
};

struct FilmstripDelivery {
  std::uint64_t media_id = 0;
  MediaFileKey file;  // the file decoded; empty path for unregistered media
  std::vector<FilmstripEntry> entries;
  bool before = false;  // as asked
};

struct WaveformDelivery {
  std::uint64_t media_id = 0;
  MediaFileKey file;
  std::int32_t level = 0;
  std::vector<WaveformEntry> entries;
};

// Implemented by the shell (posting to the UI event loop) and by tests; called
// on the worker thread, never waits. An error is the posting error's text.
class StripSink {
 public:
  virtual ~StripSink() = default;
  // A media id now stands for this file (sent at every registration, before
  // any result made from it).
  [[nodiscard]] virtual std::expected<void, std::string> registered(std::uint64_t media_id,
                                                                    MediaFileKey file) = 0;
  [[nodiscard]] virtual std::expected<void, std::string> deliver_filmstrip(
      FilmstripDelivery delivery) = 0;
  [[nodiscard]] virtual std::expected<void, std::string> deliver_waveform(
      WaveformDelivery delivery) = 0;
};

// Peak amplitudes (0..1) of consecutive equal slices, per_second slices per
// second of audio.
struct PeakFile {
  std::vector<float> peaks;
  double per_second = 0.0;
};

// One waveform tile: 256 × 112 RGBA, transparent with 64 bars of #ffffff at
// alpha 0xd8, 4 columns each and touching, covering [start_s, start_s +
// length_s) of the audio.
[[nodiscard]] Picture render_waveform_tile(const PeakFile& peaks, double start_s, double length_s);

// Everything the worker thread owns.
struct WorkerState {
  struct Registration {
    std::filesystem::path path;
  };
  std::map<std::uint64_t, Registration> registrations;
  std::map<MediaFileKey, PeakFile> peak_cache;  // by file, so a changed file is measured again
  std::set<std::uint64_t> failed;               // cleared for an id when it is registered again
  std::vector<StripRequest> pending;            // newest last, served first
};

// Triage: a registration is stored (and announced to the sink); any other
// request is pushed onto the pending stack.
void register_media(StripRequest message, WorkerState& state, StripSink& sink);

// Serves one filmstrip or waveform request (a registration is ignored here).
// Once `stop` is requested it ends early and delivers nothing.
void handle_request(const StripRequest& message, WorkerState& state, StripSink& sink,
                    const std::stop_token& stop = {});

// The thread body, at a lowered priority (support::lower_current_thread_priority);
// ends when every sender is gone or `stop` is requested (what is still
// queued is then left).
void run(support::Receiver<StripRequest> requests, std::shared_ptr<StripSink> sink,
         const std::stop_token& stop = {});

// One row of the list a request callback returns to the timeline.
struct StripTile {
  std::shared_ptr<const Picture> image;  // null: not yet available, or nothing to show
  float width = 0.0f;                    // pixels
  float x = 0.0f;                        // pixels from the clip's left edge
};

// A filmstrip picture asked for by its source time, and where it goes.
struct PlacedTime {
  std::int64_t time = 0;  // source microseconds: the picture due at it
  float x = 0.0f;         // pixels from the clip's left edge
  float width = 0.0f;
};

// The UI thread's state. Only the UI thread touches it.
class UiStrips {
 public:
  // The file behind a media id in the project the timeline shows, noted from
  // every projection before its clips ask for tiles: a project opened after
  // another whose ids are the same never looks up the other's files, however
  // late the worker announces the new ones. True when the id stood for
  // another file before: the strips drawn for it are that file's, and the
  // timeline must ask again.
  bool note_media_file(std::uint64_t media_id, MediaFileKey file);
  // The worker's announcement of the file it now reads for a media id. It
  // only refreshes the size and time of the file noted for the id (a file
  // rewritten in place), or notes an id not known yet; an announcement of
  // another file (one of a project left) is ignored. True when the noted
  // file changed, so that the timeline asks again.
  bool note_announced_file(std::uint64_t media_id, MediaFileKey file);
  [[nodiscard]] const MediaFileKey& media_file(std::uint64_t media_id) const;

  // The rows for slots first..last (inclusive) of one clip, answered from the
  // cache; the slots neither cached nor already asked for are marked asked
  // and sent to the worker in one message (a failed send is ignored; those
  // slots stay marked). `pixels_per_second` is P, `origin_s` the source time
  // at the clip's left edge. A reversed clip's source runs right to left: a
  // slot is placed where its end meets the clip, its filmstrip picture is
  // the last before its end, and its waveform tile (the same as a forward
  // clip's) is for the timeline to mirror. Raises the use counter once.
  std::vector<StripTile> request_filmstrip(std::uint64_t media_id, std::int64_t first,
                                           std::int64_t last, std::int64_t slot_us,
                                           double pixels_per_second, double origin_s,
                                           const support::Sender<StripRequest>& worker,
                                           bool reversed = false);
  // The rows for pictures at any source times (a ramped clip's, a clip's
  // head), as above: the pictures due at them, or (`before`) the last ones
  // before them.
  std::vector<StripTile> request_filmstrip_at(std::uint64_t media_id,
                                              std::span<const PlacedTime> places,
                                              const support::Sender<StripRequest>& worker,
                                              bool before = false);
  std::vector<StripTile> request_waveform(std::uint64_t media_id, std::int32_t level,
                                          std::int64_t first, std::int64_t last,
                                          double pixels_per_second, double origin_s,
                                          const support::Sender<StripRequest>& worker,
                                          bool reversed = false);

  // Deliveries (run by the posted closures): fill the cache, clear the
  // asked-for marks, trim to 768 entries past 1,024. The caller then bumps
  // StripState's revision when the global still exists.
  void apply_filmstrip(FilmstripDelivery delivery);
  void apply_waveform(WaveformDelivery delivery);

  [[nodiscard]] std::size_t waveform_cache_size() const { return waveforms_.size(); }

 private:
  struct Entry {
    std::shared_ptr<const Picture> image;
    std::uint64_t stamp = 0;
  };
  using FilmKey = std::tuple<MediaFileKey, std::int64_t, bool>;  // file, time, before
  using WaveKey = std::tuple<MediaFileKey, std::int64_t, std::int32_t>;

  std::uint64_t counter_ = 0;
  std::map<std::uint64_t, MediaFileKey> files_;
  std::map<FilmKey, Entry> filmstrips_;
  std::set<std::tuple<std::uint64_t, std::int64_t, bool>> filmstrips_asked_;
  std::map<WaveKey, Entry> waveforms_;
  std::set<std::tuple<std::uint64_t, std::int64_t, std::int32_t>> waveforms_asked_;
};

// The state of the calling thread, created empty on first use.
[[nodiscard]] UiStrips& thread_strips();

}  // namespace tarvane::workers::strips
