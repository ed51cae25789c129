#include "tarvane/decoder/video/keyframe_index.hpp"

#include <algorithm>
#include <limits>
#include <system_error>

#include "tarvane/support/log.hpp"
#include "video/media_input.hpp"

namespace tarvane::decoder::video {

namespace {

constexpr const char* kLogTarget = "tarvane_decoder::video::keyframe_indexer";

std::int64_t saturating_add(std::int64_t a, __int128 b) {
  const __int128 sum = static_cast<__int128>(a) + b;
  if (sum > std::numeric_limits<std::int64_t>::max())
    return std::numeric_limits<std::int64_t>::max();
  if (sum < std::numeric_limits<std::int64_t>::min())
    return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(sum);
}

}  // namespace

std::int64_t KeyframeIndex::ticks_to_stream_ts(std::int64_t ticks, std::int32_t rate_num,
                                               std::int32_t rate_den) const {
  if (rate_num <= 0 || rate_den <= 0 || time_base.num <= 0 || time_base.den <= 0) {
    return start;
  }
  // |ticks × den × tb_den| < 2^63 × 2^31 × 2^31, which fits a signed 128-bit value.
  const __int128 numerator = static_cast<__int128>(ticks) * rate_den * time_base.den;
  const auto denominator =
      static_cast<std::uint64_t>(rate_num) * static_cast<std::uint64_t>(time_base.num);
  const __int128 quotient =
      numerator / static_cast<__int128>(denominator);  // truncates toward zero
  return saturating_add(start, quotient);
}

std::optional<std::int64_t> KeyframeIndex::keyframe_at_or_before(std::int64_t ts) const {
  const auto after = std::upper_bound(keyframes.begin(), keyframes.end(), ts);
  if (after == keyframes.begin()) return std::nullopt;
  return *std::prev(after);
}

std::int64_t KeyframeIndex::picture_due_at(std::int64_t ts) const {
  if (pictures.empty() || ts < pictures.front()) return ts;
  const auto count = static_cast<std::int64_t>(pictures.size());
  const bool fine = count > 1 && 8 * (count - 1) <= pictures.back() - pictures.front();
  const std::int64_t slack = fine && ts < std::numeric_limits<std::int64_t>::max() ? 1 : 0;
  return *std::prev(std::upper_bound(pictures.begin(), pictures.end(), ts + slack));
}

bool KeyframeIndex::ends_before(std::int64_t ts) const {
  if (!last_picture || (sound_end && ts < *sound_end)) return false;
  if (last_picture_duration <= 0) return ts > *last_picture;
  return ts >= saturating_add(*last_picture, last_picture_duration);
}

std::int64_t ticks_to_stream_ts(const KeyframeIndex& index, std::int64_t ticks,
                                std::int32_t rate_num, std::int32_t rate_den) {
  return index.ticks_to_stream_ts(ticks, rate_num, rate_den);
}

std::expected<KeyframeIndex, DecoderError> build_keyframe_index(const std::filesystem::path& path) {
  auto input = detail::open_media(path);
  if (!input) return std::unexpected(input.error());
  AVFormatContext* format = input->get();

  const int stream_index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream_index < 0) {
    return std::unexpected(DecoderError::unsupported("no video stream found"));
  }
  const AVStream& stream = *format->streams[stream_index];
  KeyframeIndex index;
  index.time_base = Rational{stream.time_base.num, stream.time_base.den};
  index.start = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : 0;

  detail::PacketPtr packet(av_packet_alloc());
  if (!packet) return std::unexpected(DecoderError::demux(AVERROR(ENOMEM)));
  std::int64_t dts_fallbacks = 0;
  for (;;) {
    const int rc = av_read_frame(format, packet.get());
    if (rc == AVERROR_EOF) break;
    if (rc < 0) return std::unexpected(DecoderError::demux(rc));
    if (packet->stream_index == stream_index) {
      const std::int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      if (stamp != AV_NOPTS_VALUE) {
        if (!index.last_picture || stamp >= *index.last_picture) index.last_picture_duration = packet->duration;
        index.last_picture = std::max(index.last_picture.value_or(stamp), stamp);
        index.pictures.push_back(stamp);
      }
    }
    if (const AVStream& other = *format->streams[packet->stream_index];
        other.codecpar->codec_type == AVMEDIA_TYPE_AUDIO && packet->pts != AV_NOPTS_VALUE) {
      const std::int64_t end =
          av_rescale_q(saturating_add(packet->pts, std::max<std::int64_t>(packet->duration, 0)),
                       other.time_base, stream.time_base);
      index.sound_end = std::max(index.sound_end.value_or(end), end);
    }
    if (packet->stream_index == stream_index && (packet->flags & AV_PKT_FLAG_KEY) != 0) {
      if (packet->pts != AV_NOPTS_VALUE) {
        index.keyframes.push_back(packet->pts);
      } else if (packet->dts != AV_NOPTS_VALUE) {
        index.keyframes.push_back(packet->dts);
        ++dts_fallbacks;
      }
    }
    av_packet_unref(packet.get());
  }

  std::sort(index.keyframes.begin(), index.keyframes.end());
  index.keyframes.erase(std::unique(index.keyframes.begin(), index.keyframes.end()),
                        index.keyframes.end());
  std::sort(index.pictures.begin(), index.pictures.end());
  index.pictures.erase(std::unique(index.pictures.begin(), index.pictures.end()), index.pictures.end());
  index.pictures.shrink_to_fit();
  if (index.keyframes.empty()) {
    return std::unexpected(DecoderError::unsupported("no keyframes found in stream"));
  }
  const auto log = support::logger(kLogTarget);
  if (dts_fallbacks > 0) {
    log->warn("some keyframes lacked PTS; fell back to DTS dts_fallbacks={}", dts_fallbacks);
  }
  log->debug("built keyframe index count={} tb_num={} tb_den={}", index.keyframes.size(),
             index.time_base.num, index.time_base.den);
  return index;
}

std::expected<FileKey, DecoderError> file_key_of(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::unexpected(DecoderError::open(AVERROR(ENOENT)));
  const auto mtime = std::filesystem::last_write_time(path, ec);
  if (ec) return std::unexpected(DecoderError::open(AVERROR(ENOENT)));
  return FileKey{path, size, mtime};
}

std::expected<std::shared_ptr<const KeyframeIndex>, DecoderError> KeyframeIndexCache::get(
    const std::filesystem::path& path) {
  auto key = file_key_of(path);
  if (!key) return std::unexpected(key.error());
  {
    std::unique_lock lock(mutex_);
    built_.wait(lock, [&] { return !building_.contains(path); });
    if (auto it = entries_.find(path); it != entries_.end() && it->second.key == *key) {
      return it->second.index;
    }
    building_.insert(path);
  }
  // Built outside the lock: a build reads the whole file.
  auto built = build_keyframe_index(path);
  std::lock_guard lock(mutex_);
  building_.erase(path);
  built_.notify_all();
  if (!built) return std::unexpected(built.error());
  auto index = std::make_shared<const KeyframeIndex>(std::move(*built));
  // The file may have changed while it was read; key the entry by what was
  // there before the build, so a change during the build forces a rebuild.
  entries_.insert_or_assign(path, Entry{std::move(*key), index});
  return index;
}

void KeyframeIndexCache::forget(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  entries_.erase(path);
}

}  // namespace tarvane::decoder::video
