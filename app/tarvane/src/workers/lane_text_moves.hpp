#pragma once
// The clips a move of the magnetic main lane sets aside and puts back: the
// linked partners and the text over the lane that go with a moved clip,
// parked past every track's end while the lane ripples, then landed beside
// the clip's new place.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "tarvane/engine/engine.hpp"

namespace tarvane::workers {

// A clip set aside for a move, where it was before the move.
struct Parked {
  models::ClipId clip;
  models::TrackId track;
  std::int64_t start = 0;
  std::int64_t duration = 0;
};

// Moves the text over the main lane that starts over [first, last), where
// the lane's clip that moves lies, past the end of every track (and past
// tick `beyond`), far enough that a shift by -`room` leaves it there, so
// that it goes with the clip to its new place (models::for_each_lane_text).
// With `in_place` it is only found and stays where it is. A failure goes to
// `failed`.
std::vector<Parked> park_own_text(engine::Engine& engine, std::int64_t first, std::int64_t last,
                                  std::int64_t room, bool in_place,
                                  std::expected<void, std::string>& failed,
                                  std::int64_t beyond = 0);

// The text over the main lane held on from before `at` past it, where the
// lane closes up behind a clip that leaves it, ends at `at`, as a ripple
// delete cuts it: it would run into the text that moves back there. Text
// among `moving` (the user moves it too) is left whole.
[[nodiscard]] std::expected<void, std::string> cut_text_at(
    engine::Engine& engine, std::int64_t at, const std::vector<models::ClipId>& moving = {});

// A parked caption that held on past its clip's end, where it would run
// into the text after the clip's new place, is cut at that end (`clip_end`)
// instead of landing on a track of its own beside it.
[[nodiscard]] std::expected<void, std::string> end_with_clip(engine::Engine& engine,
                                                             Parked& caption, std::int64_t delta,
                                                             std::int64_t clip_end);

// Puts a parked clip back `delta` ticks from where it was, on the track
// landing_track gives, the one the drag's preview shows it on, as a ripple
// puts a sound that runs into a clip that stays.
[[nodiscard]] std::expected<void, std::string> land_beside(engine::Engine& engine,
                                                           const Parked& parked,
                                                           std::int64_t delta);

}  // namespace tarvane::workers
