#pragma once
// Where a part of a split clip lies in the clip it was cut from, for a clip
// whose sound is rendered (a speed, a reverse, a ramp or noise reduction):
// the time-stretcher and the noise filter carry state from one sample to
// the next, so a part rendered on its own starts them afresh at the cut and
// sounds alike but not the same. While the part is still as the cut left it,
// its sound is the whole's, rendered from the whole's start and taken from
// `offset` on, so the parts together play what the whole played, sample for
// sample.

#include <cstdint>

#include "tarvane/models/param.hpp"
#include "tarvane/models/rational.hpp"
#include "tarvane/models/time_range.hpp"

namespace tarvane::models {

struct CutFrom {
  // The whole clip: its source, its ramp (keys in speed_curve_span parts of
  // it) and its length in timeline ticks.
  TimeRange source;
  Param speed_curve = Param::constant(1.0f);
  std::int64_t speed_curve_span = kThousandths;
  std::int64_t length = 0;
  // The part's first tick in the whole.
  std::int64_t offset = 0;
  // The part as the cut made it; any edit of these ends the record's use.
  TimeRange part_source;
  Param part_curve = Param::constant(1.0f);
  std::int64_t part_span = kThousandths;
  std::int64_t part_length = 0;
  Rational speed{1, 1};
  bool reversed = false;

  friend bool operator==(const CutFrom&, const CutFrom&) = default;
};

}  // namespace tarvane::models
