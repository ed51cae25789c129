// Whether a file ends before what its index lists; see cut_short.hpp.

#include "cut_short.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tarvane::probe {

std::optional<double> listed_beyond_end(AVFormatContext& input, AVStream& stream) {
  if (input.pb == nullptr) return std::nullopt;
  const std::int64_t size = avio_size(input.pb);
  if (size <= 0) return std::nullopt;
  const int count = avformat_index_get_entries_count(&stream);
  std::int64_t first = std::numeric_limits<std::int64_t>::max();
  std::int64_t missing = std::numeric_limits<std::int64_t>::max();
  for (int i = 0; i < count; ++i) {
    const AVIndexEntry* entry = avformat_index_get_entry(&stream, i);
    if (entry == nullptr || entry->timestamp == AV_NOPTS_VALUE) continue;
    first = std::min(first, entry->timestamp);
    // The index is in order of time, which need not be the order of the
    // bytes in the file, so every entry is looked at.
    if (entry->pos + entry->size > size) missing = std::min(missing, entry->timestamp);
  }
  if (missing == std::numeric_limits<std::int64_t>::max()) return std::nullopt;
  // Times count from the first picture shown, which an index of decoding
  // times may list a little after its first entry.
  const std::int64_t start = stream.start_time != AV_NOPTS_VALUE ? stream.start_time : first;
  return static_cast<double>(std::max<std::int64_t>(missing - start, 0)) * av_q2d(stream.time_base);
}

}  // namespace tarvane::probe
