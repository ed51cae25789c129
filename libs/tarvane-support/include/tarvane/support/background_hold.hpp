#pragma once
// Background decoding (filmstrips, thumbnails, the shot scan) waits while
// the player plays: beside other busy programs its lowered priority still
// took a fifth of the editor's time from the pictures being played.

#include <stop_token>

namespace tarvane::support {

// Set by the window as playback starts and stops; one for the process.
void hold_background_work(bool held);
[[nodiscard]] bool background_work_held();

// Returns at once unless background work is held; else waits until it is
// let go or `stop` is requested.
void wait_while_background_held(const std::stop_token& stop = {});

}  // namespace tarvane::support
