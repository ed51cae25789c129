// Which picture of its stream a media clip shows at a timeline time.

#include "picture_choice.hpp"

#include <algorithm>
#include <iterator>

namespace tarvane::engine {

std::int64_t picture_shown(const models::Clip& clip, const decoder::video::KeyframeIndex& index, std::int64_t due) {
  if (!clip.reversed || index.pictures.empty() || due < index.pictures.front()) return index.picture_due_at(due);
  return *std::prev(std::upper_bound(index.pictures.begin(), index.pictures.end(), due));
}

std::optional<std::int64_t> picture_target(const models::Clip& clip, const models::RationalTime& at,
                                           const decoder::video::KeyframeIndex& index) {
  const models::Rational stream_rate{index.time_base.den, index.time_base.num};
  auto source = clip.source_time_at(at, stream_rate);
  if (!source || !*source) return std::nullopt;
  return picture_shown(clip, index, index.ticks_to_stream_ts((*source)->value, stream_rate.num, stream_rate.den));
}

}  // namespace tarvane::engine
