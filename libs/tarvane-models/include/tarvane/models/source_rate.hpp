#pragma once
// The rate a clip counts its source at, fine enough that every cut, trim
// and rate change lands on the source time it means.
//
//   a 30 fps file on a 60 fps timeline, cut at tick 899:
//     at 30/1   the cut is picture 449.5, which 30/1 cannot hold
//     at 60/1   the cut is tick 899 of the source, exactly
//
// A source range starts at its media's frame rate; the edits move it to a
// multiple of that rate only when a cut or an edge falls between two of its
// ticks, so a clip whose cuts all land on pictures keeps its media's rate.

#include <optional>

#include "tarvane/models/clip.hpp"
#include "tarvane/models/rational.hpp"

namespace tarvane::models {

// The coarsest rate that holds every tick of `source` and every whole tick
// of a timeline of `timeline_rate` played at `speed` (source seconds per
// timeline tick: timeline_rate.den × speed.num ÷ (timeline_rate.num ×
// speed.den)); `source` itself when it holds both already. None for an
// invalid rate or when that rate does not fit a Rational's parts.
[[nodiscard]] std::optional<Rational> exact_source_rate(Rational source, Rational timeline_rate, Rational speed);

// Whether every tick of `coarse` is a whole number of ticks of `fine` (a
// source counted finer than its media's rate by the edits, or at it).
[[nodiscard]] bool holds_every_tick(Rational fine, Rational coarse);

// Counts a media clip's source range and beat marks at the rate of
// `exact_source_rate` for its timeline rate and speed (a ramp is taken at
// its constant speed), every value multiplied exactly. Generated clips,
// clips whose rate holds their ticks already and clips whose rate would not
// fit are left as they are.
void refine_source_rate(Clip& clip);

// Counts a media clip's source range and beat marks at `fine`, every value
// multiplied exactly; left as it is when `fine` does not hold every tick of
// the rate they are counted at, or for generated content.
void count_source_at(Clip& clip, Rational fine);

// Counts a ramped media clip's source finer still: a ramp's cut falls at a
// source time no rate holds exactly, so its source is counted at a power of
// two times its rate, at least 2^24 ticks a second where that fits (a part
// then starts within a millionth of a 30 fps picture of where the whole was).
// Clips without a ramp, and sources counted that finely already, are left
// as they are.
void refine_ramp_source_rate(Clip& clip);

// `ticks` of the timeline rate played at `speed`, in ticks of the source
// rate `to`: ticks × speed.num × rate.den × to.num ÷ (speed.den × rate.num ×
// to.den), truncated toward zero; exact at a rate from exact_source_rate.
[[nodiscard]] std::int64_t source_ticks(std::int64_t ticks, Rational rate, Rational speed, Rational to);

}  // namespace tarvane::models
