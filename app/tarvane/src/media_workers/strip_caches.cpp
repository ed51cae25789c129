// The UI thread's caches of filmstrip frames and waveform tiles, and the
// requests for what they miss.

#include <algorithm>
#include <limits>
#include <utility>

#include "media_workers/strips.hpp"

namespace tarvane::workers::strips {

namespace {

// Answers the timeline's requests for tiles from caches owned by the calling thread and sends what
// they miss to the worker. A request finds the file noted for the media id, looks up each slot
// under that file, stamps the hits with a rising use counter and marks the misses as asked, so
// that drawing again does not send them twice. A delivery clears those marks, stores its pictures
// under the file they were made from and drops the entries used longest ago. The file has to be
// noted before tiles are requested, because an unknown id is looked up under an empty key.
void trim(auto& cache) {
  // The gap between the two limits keeps the sort below rare: 1,024 entries are left alone, while
  // 1,025 are cut to 768 by dropping 257.
  if (cache.size() <= kCacheLimit) return;
  std::vector<std::pair<std::uint64_t, typename std::remove_cvref_t<decltype(cache)>::key_type>>
      order;
  order.reserve(cache.size());
  // Keys are copied out with their stamps because the map is ordered by key, and because the
  // erasing below would upset a loop over the map itself.
  for (const auto& [key, entry] : cache) order.emplace_back(entry.stamp, key);
  // Entries touched by the same request or delivery share a stamp, and which of them goes first is
  // unspecified.
  std::sort(order.begin(), order.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < order.size() && cache.size() > kCacheTrimmed; ++i)
    cache.erase(order[i].second);
}

// i × slot length, saturated: a slot index far outside any file stays a key.
std::int64_t slot_start(std::int64_t index, std::int64_t slot_us) {
  // The product of two 64-bit values can overflow, which is undefined for signed integers, so it
  // is formed in 128 bits and clamped before it is narrowed.
  const __int128 t = static_cast<__int128>(index) * slot_us;
  return static_cast<std::int64_t>(std::clamp<__int128>(t, std::numeric_limits<std::int64_t>::min(),
                                                        std::numeric_limits<std::int64_t>::max()));
}

// No picture becomes a null pointer. The apply methods cache that null too, so a slot that gave
// nothing counts as a hit and is not asked for again while its entry lasts.
std::shared_ptr<const Picture> share(std::optional<Picture> picture) {
  if (!picture) return nullptr;
  return std::make_shared<const Picture>(std::move(*picture));
}

// The rows for slots first..last (inclusive) of one clip, answered from
// `cache` under `key_of(t)` and stamped as used; a slot not cached whose
// `ask(t)` marks it as newly asked for is added to `missing`. `t` is the
// slot's start, or its end when `at_end`; a slot is placed from its start,
// or (`reversed`) from its end, leftwards of `origin_s`.
template <class Cache, class KeyOf, class Ask>
std::vector<StripTile> cached_rows(Cache& cache, KeyOf key_of, Ask ask, std::uint64_t stamp,
                                   std::int64_t first, std::int64_t last, std::int64_t slot_us,
                                   double pixels_per_second, double origin_s, bool reversed,
                                   bool at_end, std::vector<std::int64_t>& missing) {
  const double slot_s = static_cast<double>(slot_us) / 1'000'000.0;
  std::vector<StripTile> rows;
  for (std::int64_t i = first; i <= last; ++i) {
    // With slots of 2,000,000 µs, slot 3 is asked for at 6,000,000, or at 8,000,000 when `at_end`.
    const std::int64_t t = slot_start(at_end ? i + 1 : i, slot_us);
    // With 1 s slots at 100 pixels per second, slot 3 lies at (3 - 1.5) × 100 = 150 for an origin
    // of 1.5 s. Reversed with an origin of 5 s, it lies at (5 - 4) × 100 = 100.
    const double from_origin_s = reversed ? origin_s - slot_s * static_cast<double>(i + 1)
                                          : slot_s * static_cast<double>(i) - origin_s;
    StripTile row{nullptr, static_cast<float>(slot_s * pixels_per_second),
                  static_cast<float>(from_origin_s * pixels_per_second)};
    if (auto hit = cache.find(key_of(t)); hit != cache.end()) {
      hit->second.stamp = stamp;
      row.image = hit->second.image;
    } else if (ask(t)) {
      missing.push_back(t);
    }
    // A missing slot still gets its row, with a null image, so the list has one row per slot in
    // slot order.
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::int64_t slot_length_us(std::int32_t level) {
  // The clamp also bounds the shift: level 26 still fits easily in 64 bits, and level -6 gives
  // 1,000,000 >> 6 = 15,625 with no remainder.
  level = std::clamp(level, -6, 26);
  return level >= 0 ? std::int64_t{1'000'000} << level : std::int64_t{1'000'000} >> -level;
}

bool UiStrips::note_media_file(std::uint64_t media_id, MediaFileKey file) {
  auto [it, added] = files_.try_emplace(media_id, file);
  // `file` is still whole here, since try_emplace was given an lvalue. A first note returns false
  // because the id stood for no other file before.
  if (added || it->second == file) return false;
  it->second = std::move(file);
  return true;
}

bool UiStrips::note_announced_file(std::uint64_t media_id, MediaFileKey file) {
  auto [it, added] = files_.try_emplace(media_id, file);
  // Unlike in note_media_file, a new id counts as a change: tiles requested earlier were looked up
  // under the empty key.
  if (added) return true;
  if (it->second.path != file.path || it->second == file) return false;
  it->second = std::move(file);
  return true;
}

const MediaFileKey& UiStrips::media_file(std::uint64_t media_id) const {
  static const MediaFileKey none;
  auto it = files_.find(media_id);
  return it == files_.end() ? none : it->second;
}

std::vector<StripTile> UiStrips::request_filmstrip(std::uint64_t media_id, std::int64_t first,
                                                   std::int64_t last, std::int64_t slot_us,
                                                   double pixels_per_second, double origin_s,
                                                   const support::Sender<StripRequest>& worker,
                                                   bool reversed) {
  const MediaFileKey& file = media_file(media_id);
  std::vector<std::int64_t> missing;
  std::vector<StripTile> rows = cached_rows(
      filmstrips_,
      [&file, reversed](std::int64_t t) {
        // The flag keeps two pictures apart at one time: with 1 s slots, forward slot 3 and
        // reversed slot 2 both ask at 3,000,000, but for different frames.
        return FilmKey{file, t, reversed};
      },
      [this, media_id, reversed](std::int64_t t) {
        // The insert succeeds only if no mark for this slot is outstanding, so testing and marking
        // are one step.
        return filmstrips_asked_.insert({media_id, t, reversed}).second;
      },
      ++counter_, first, last, slot_us, pixels_per_second, origin_s, reversed, reversed, missing);
  if (!missing.empty())
    (void)worker.send(request::Filmstrip{media_id, std::move(missing), reversed});
  return rows;
}

std::vector<StripTile> UiStrips::request_filmstrip_at(std::uint64_t media_id,
                                                      std::span<const PlacedTime> places,
                                                      const support::Sender<StripRequest>& worker,
                                                      bool before) {
  const MediaFileKey& file = media_file(media_id);
  const std::uint64_t stamp = ++counter_;
  std::vector<std::int64_t> missing;
  std::vector<StripTile> rows;
  rows.reserve(places.size());
  for (const PlacedTime& place : places) {
    StripTile row{nullptr, place.width, place.x};
    // The key has the same form as in request_filmstrip, so a picture fetched through either
    // method serves both.
    if (auto hit = filmstrips_.find(FilmKey{file, place.time, before}); hit != filmstrips_.end()) {
      hit->second.stamp = stamp;
      row.image = hit->second.image;
    } else if (filmstrips_asked_.insert({media_id, place.time, before}).second) {
      // If a time occurs twice in `places`, the first occurrence sets the mark and is sent; the
      // second just gets a row without an image.
      missing.push_back(place.time);
    }
    rows.push_back(std::move(row));
  }
  if (!missing.empty()) (void)worker.send(request::Filmstrip{media_id, std::move(missing), before});
  return rows;
}

std::vector<StripTile> UiStrips::request_waveform(std::uint64_t media_id, std::int32_t level,
                                                  std::int64_t first, std::int64_t last,
                                                  double pixels_per_second, double origin_s,
                                                  const support::Sender<StripRequest>& worker,
                                                  bool reversed) {
  const MediaFileKey& file = media_file(media_id);
  std::vector<std::int64_t> missing;
  // Tiles are keyed by slot start in both directions (`at_end` is false), so forward and reversed
  // clips share them and `reversed` changes only the placement.
  std::vector<StripTile> rows = cached_rows(
      waveforms_,
      [&file, level](std::int64_t t) {
        // The level belongs in the key because tiles of different levels can start at the same
        // time, such as 0, yet cover different lengths.
        return WaveKey{file, t, level};
      },
      [this, media_id, level](std::int64_t t) {
        return waveforms_asked_.insert({media_id, t, level}).second;
      },
      ++counter_, first, last, slot_length_us(level), pixels_per_second, origin_s, reversed, false,
      missing);
  if (!missing.empty()) (void)worker.send(request::Waveform{media_id, level, std::move(missing)});
  return rows;
}

void UiStrips::apply_filmstrip(FilmstripDelivery delivery) {
  const std::uint64_t stamp = ++counter_;
  for (auto& entry : delivery.entries) {
    // Marks go by media id, not by file, so a result made from an earlier file also frees the slot
    // to be asked for again under the current one.
    filmstrips_asked_.erase({delivery.media_id, entry.time, delivery.before});
    filmstrips_[FilmKey{delivery.file, entry.time, delivery.before}] =
        Entry{share(std::move(entry.frame)), stamp};
  }
  // The entries just stored carry the highest stamp so far, so they are the last to be dropped.
  trim(filmstrips_);
}

void UiStrips::apply_waveform(WaveformDelivery delivery) {
  const std::uint64_t stamp = ++counter_;
  for (auto& entry : delivery.entries) {
    waveforms_asked_.erase({delivery.media_id, entry.start, delivery.level});
    waveforms_[WaveKey{delivery.file, entry.start, delivery.level}] =
        Entry{share(std::move(entry.tile)), stamp};
  }
  trim(waveforms_);
}

UiStrips& thread_strips() {
  // Each thread gets its own object, so deliveries must be applied on the thread that makes the
  // requests, or they fill a cache that it never reads.
  thread_local UiStrips strips;
  return strips;
}

}  // namespace tarvane::workers::strips
