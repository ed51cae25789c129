// The transport's rules: playback range, shuttle rates, frame steps, in and out marks.

#include "logic/transport.hpp"

#include <algorithm>

#include "logic/saturating.hpp"

namespace tarvane::shell {

PlayRange play_range(std::int32_t in_point, std::int32_t out_point, std::int32_t timeline_end) {
  // The test against 0 is needed because an unset in point of −1 would also lie before a set out
  // point.
  if (in_point >= 0 && in_point < out_point) return {true, in_point, std::min(out_point, timeline_end)};
  return {false, 0, timeline_end};
}

std::int32_t forward_shuttle_rate(bool playing, std::int32_t rate) {
  // Playing backward counts as a fresh start: a rate of −4 gives 1, not −2 or −8.
  return playing && rate > 0 ? std::min(sat_add(rate, rate), 8) : 1;
}

std::int32_t reverse_shuttle_rate(bool playing, std::int32_t rate) {
  return playing && rate < 0 ? std::max(sat_add(rate, rate), -8) : -1;
}

std::int32_t stepped_playhead(std::int32_t playhead, std::int32_t delta, std::int32_t timeline_end) {
  // The lower bound is applied last, so 0 wins even over a negative timeline_end.
  return std::max(0, std::min(sat_add(playhead, delta), timeline_end));
}

Marks marked_in(Marks marks, std::int32_t playhead) {
  marks.in_point = playhead;
  // Equal marks clear too, since play_range takes only an in point strictly before the out point.
  if (marks.out_point >= 0 && marks.in_point >= marks.out_point) marks.out_point = -1;
  return marks;
}

Marks marked_out(Marks marks, std::int32_t playhead) {
  if (playhead <= 0) return marks;
  marks.out_point = playhead;
  if (marks.in_point >= marks.out_point) marks.in_point = -1;
  return marks;
}

TickStep tick_step(std::int32_t position, std::int32_t rate, PlayRange range, bool looping) {
  // A marked range starting past the timeline's end, such as 80 to 60, finishes even when looping.
  const bool wraps = looping && range.end > range.start;
  if (rate >= 0) {
    // Overshoot is dropped: with range 10 to 50, position 53 wraps to 10, not 13.
    if (position < range.end) return {TickStep::Kind::Advance, position};
    return wraps ? TickStep{TickStep::Kind::Wrap, range.start} : TickStep{TickStep::Kind::Finish, range.end};
  }
  if (position > range.start) return {TickStep::Kind::Advance, position};
  return wraps ? TickStep{TickStep::Kind::Wrap, range.end} : TickStep{TickStep::Kind::Finish, range.start};
}

std::int32_t clock_ms(std::uint64_t milliseconds) {
  // Limiting before the cast keeps 3000000000 from turning negative.
  return static_cast<std::int32_t>(std::min<std::uint64_t>(milliseconds, kI32Max));
}

}  // namespace tarvane::shell
