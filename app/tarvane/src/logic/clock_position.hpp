#pragma once
// The playback position arithmetic of the playback clock, kept pure so that it
// can be checked without an audio device. Every rate that would be divided by
// is checked first; results are clamped to the 32-bit range.

#include <cstdint>

namespace tarvane::shell {

// Wall-clocked position: start_frame advanced by the milliseconds elapsed since
// start_ms at fps_num/fps_den frames per second and playback rate
// rate_num/rate_den (negative numerators play backwards), truncated toward
// zero. A clock running backwards counts as no time elapsed; an unusable frame
// rate or playback rate (fps below 1/1 in either part, rate_num 0, rate_den
// below 1) keeps start_frame.
[[nodiscard]] std::int32_t wall_clock_position(std::int32_t start_frame, std::int64_t start_ms,
                                               std::int64_t now_ms, std::int32_t fps_num,
                                               std::int32_t fps_den, std::int32_t rate_num,
                                               std::int32_t rate_den);

// Audio-clocked position: base_frame advanced by the audio frames the device
// has played, converted at fps_num/fps_den and rounded down. Without a usable
// frame rate or sample rate the position stays at base_frame.
[[nodiscard]] std::int32_t audio_clock_position(std::int64_t base_frame,
                                                std::uint64_t played_frames,
                                                std::uint32_t sample_rate, std::int32_t fps_num,
                                                std::int32_t fps_den);

}  // namespace tarvane::shell
