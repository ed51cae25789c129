// The playback clock's position arithmetic.

#include "logic/clock_position.hpp"

#include <algorithm>

#include "logic/saturating.hpp"

namespace tarvane::shell {
namespace {

using i128 = __int128;
using u128 = unsigned __int128;

std::int32_t clamp_i32(i128 v) {
  return static_cast<std::int32_t>(std::clamp<i128>(v, kI32Min, kI32Max));
}

}  // namespace

std::int32_t wall_clock_position(std::int32_t start_frame, std::int64_t start_ms,
                                 std::int64_t now_ms, std::int32_t fps_num, std::int32_t fps_den,
                                 std::int32_t rate_num, std::int32_t rate_den) {
  if (fps_num < 1 || fps_den < 1 || rate_num == 0 || rate_den < 1) return start_frame;
  const i128 elapsed = std::max<i128>(i128{now_ms} - start_ms, 0);
  // |elapsed * fps_num * rate_num| < 2^64 * 2^31 * 2^31: fits 128 bits.
  const i128 advance = elapsed * fps_num * rate_num / (i128{fps_den} * rate_den * 1000);
  return clamp_i32(i128{start_frame} + advance);
}

std::int32_t audio_clock_position(std::int64_t base_frame, std::uint64_t played_frames,
                                  std::uint32_t sample_rate, std::int32_t fps_num,
                                  std::int32_t fps_den) {
  if (fps_num < 1 || fps_den < 1 || sample_rate == 0) return clamp_i32(base_frame);
  const u128 offset = u128{played_frames} * static_cast<std::uint32_t>(fps_num) /
                      (u128{sample_rate} * static_cast<std::uint32_t>(fps_den));
  // The offset is below 2^64 * 2^31; saturate the sum at the 64-bit limit first.
  const i128 position = std::min<i128>(i128{base_frame} + static_cast<i128>(offset), kI64Max);
  return clamp_i32(position);
}

}  // namespace tarvane::shell
