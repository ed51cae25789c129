#pragma once
// Background decoding (filmstrips, thumbnails, the shot scan) waits while
// the player plays: beside other busy programs its lowered priority still
// took a fifth of the editor's time from the pictures being played. It also
// waits while a project opens, until the window has drawn its first picture:
// started with the open, it took cores from reading the file and building
// the editor.

#include <stop_token>

namespace tarvane::support {

// Who holds background work; it waits while any of them does.
enum class BackgroundHolder : unsigned { playback = 1U, opening = 2U };

// Set by the window as playback starts and stops, and around an open; one
// hold of each holder for the process.
void hold_background_work(bool held, BackgroundHolder by);
[[nodiscard]] bool background_work_held();

// Returns at once unless background work is held; else waits until it is
// let go or `stop` is requested.
void wait_while_background_held(const std::stop_token& stop = {});

}  // namespace tarvane::support
