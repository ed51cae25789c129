#include "tarvane/analysis/speech_pieces.hpp"

#include <algorithm>

#include "tarvane/analysis/pauses.hpp"
#include "tarvane/analysis/sound_level.hpp"

namespace tarvane::analysis {
namespace {

// Where to cut in frames [from, to): the middle of the longest quiet run,
// else the quietest frame (the latest of equals).
std::size_t cut_in(std::span<const float> levels, std::size_t from, std::size_t to, float threshold) {
  std::size_t best_start = 0;
  std::size_t best_len = 0;
  std::size_t run_start = from;
  for (std::size_t i = from; i < to; ++i) {
    if (levels[i] >= threshold) {
      run_start = i + 1;
      continue;
    }
    if (i + 1 - run_start >= best_len) {
      best_start = run_start;
      best_len = i + 1 - run_start;
    }
  }
  if (best_len > 0) return best_start + best_len / 2;
  std::size_t quietest = to - 1;
  for (std::size_t i = from; i < to; ++i) {
    if (levels[i] <= levels[quietest]) quietest = i;
  }
  return quietest;
}

}  // namespace

std::vector<SpeechPiece> plan_pieces(std::span<const float> levels, std::int64_t duration_us,
                                     const PieceRules& rules) {
  std::vector<SpeechPiece> out;
  if (duration_us <= 0) return out;
  const std::int64_t max_piece = std::max<std::int64_t>(rules.max_piece_us, 2 * kLevelFrameUs);
  const float threshold = quiet_threshold(levels);
  std::int64_t start = 0;
  while (duration_us - start > max_piece) {
    const std::int64_t limit = start + max_piece;
    const std::int64_t search_from = std::max(start + kLevelFrameUs, limit - rules.search_us);
    const auto from = static_cast<std::size_t>(search_from / kLevelFrameUs);
    // The frame that holds `limit` is past it in part: the last whole one is the last to cut in.
    const auto to = std::min(levels.size(), static_cast<std::size_t>(limit / kLevelFrameUs));
    std::int64_t cut = limit;
    if (from < to) cut = static_cast<std::int64_t>(cut_in(levels, from, to, threshold)) * kLevelFrameUs;
    cut = std::clamp(cut, start + kLevelFrameUs, limit);
    out.push_back({start, cut});
    start = cut;
  }
  out.push_back({start, duration_us});
  return out;
}

}  // namespace tarvane::analysis
