#pragma once
// The transport's rules: the range that playback runs in, the shuttle rates
// of repeated J and L presses, frame steps, in and out marks and what one
// tick of the playback clock does at the range's ends. Frames are whole
// frames of the timeline; marks are −1 while not set.

#include <cstdint>

namespace tarvane::shell {

// The part of the timeline that playback runs in: the marked range when the
// in point lies before the out point (its end limited to the timeline's
// end), else the whole timeline from 0.
struct PlayRange {
  bool marked = false;
  std::int32_t start = 0;
  std::int32_t end = 0;
  friend bool operator==(const PlayRange&, const PlayRange&) = default;
};

[[nodiscard]] PlayRange play_range(std::int32_t in_point, std::int32_t out_point,
                                   std::int32_t timeline_end);

// The rate after an L press: doubled up to 8 while already playing forward,
// else 1. So successive presses give 1, 2, 4, 8, 8.
[[nodiscard]] std::int32_t forward_shuttle_rate(bool playing, std::int32_t rate);
// The rate after a J press: doubled down to −8 while already playing
// backward, else −1.
[[nodiscard]] std::int32_t reverse_shuttle_rate(bool playing, std::int32_t rate);

// The playhead moved by `delta` frames, kept within 0 … timeline_end.
[[nodiscard]] std::int32_t stepped_playhead(std::int32_t playhead, std::int32_t delta,
                                            std::int32_t timeline_end);

struct Marks {
  std::int32_t in_point = -1;
  std::int32_t out_point = -1;
  friend bool operator==(const Marks&, const Marks&) = default;
};

// The in point set at the playhead; an out point at or before it is cleared.
[[nodiscard]] Marks marked_in(Marks marks, std::int32_t playhead);
// The out point set at the playhead (nothing at frame 0 or before); an in
// point at or after it is cleared.
[[nodiscard]] Marks marked_out(Marks marks, std::int32_t playhead);

// What one tick of the playback clock does with the clock's position.
struct TickStep {
  enum class Kind {
    Advance,  // playhead = frame, playback goes on
    Wrap,     // looping: playhead = frame (the range's other end), restart the clock
    Finish,   // playhead = frame (the range's end in the playing direction), stop
  };
  Kind kind = Kind::Advance;
  std::int32_t frame = 0;
  friend bool operator==(const TickStep&, const TickStep&) = default;
};

// Forward (rate ≥ 0) playback advances while the position is before the
// range's end, backward playback while it is after the range's start; past
// that end it wraps to the other end when looping over a non-empty range,
// else it finishes on the end.
[[nodiscard]] TickStep tick_step(std::int32_t position, std::int32_t rate, PlayRange range,
                                 bool looping);

// The animation clock's unsigned milliseconds as the 32-bit value the
// playback clock is handed, saturated at the top of the range.
[[nodiscard]] std::int32_t clock_ms(std::uint64_t milliseconds);

}  // namespace tarvane::shell
