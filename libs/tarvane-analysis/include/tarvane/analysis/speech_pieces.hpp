#pragma once
// How a long recording is cut into pieces for a speech server that takes at
// most so much at a time: every piece at most `max_piece_us` long, each cut
// inside a pause where one is near the limit, so no word is cut in two.
//
//   |------- piece 1 -------|------- piece 2 -------|--- 3 ---|
//                           ^ the middle of the longest quiet run in the
//                             last `search_us` before the limit (the
//                             quietest frame there when nothing is quiet)
//
// Times are microseconds from the first sample; the pieces cover the whole
// recording end to end. Words a server gives in a piece's own time are put
// back into the recording's by adding the piece's start.
//
// Pure computation on memory; safe on any thread.

#include <cstdint>
#include <span>
#include <vector>

namespace tarvane::analysis {

struct SpeechPiece {
  std::int64_t start_us = 0;
  std::int64_t end_us = 0;
  friend bool operator==(const SpeechPiece&, const SpeechPiece&) = default;
};

struct PieceRules {
  std::int64_t max_piece_us = 600'000'000;  // 10 minutes
  std::int64_t search_us = 60'000'000;      // how far before the limit a cut is looked for
};

// The pieces of a recording of `duration_us` whose levels (sound_levels) are
// `levels`. One piece for a recording within the limit; none for an empty one.
[[nodiscard]] std::vector<SpeechPiece> plan_pieces(std::span<const float> levels, std::int64_t duration_us,
                                                   const PieceRules& rules = {});

}  // namespace tarvane::analysis
