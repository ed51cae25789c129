#pragma once
// FFTW's planner is not thread-safe (only executing a plan is), and the
// analyses that plan transforms run on whichever thread asks for them: every
// plan made or destroyed in the editor holds this one lock.

#include <mutex>

namespace tarvane::decoder::audio {

[[nodiscard]] std::mutex& fftw_planner_mutex();

}  // namespace tarvane::decoder::audio
