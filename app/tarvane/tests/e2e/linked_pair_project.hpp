#pragma once
// A project of one picture and its linked sound, opened in the real window:
// the fixture of the tests of what an edit of one of a pair does to the
// other.

#include <QString>
#include <cstdint>
#include <filesystem>

#include "editor_driver.hpp"

namespace tarvane::e2e {

// The pair's clip ids in the window.
struct LinkedPair {
  QString picture;
  QString sound;
};

// Writes `file` (and a one-second talk.mp4 beside it): V1, the main lane,
// holds the picture at `picture_at` ticks, linked to its sound on A1 at 0, as
// a video with sound put on the timeline and its sound detached, on a 24 fps
// timeline (a picture later than 0 is led by its sound, and has a gap before
// it). Opens it in `editor` and waits until the window shows it with the
// magnet and Link on; the test fails when any step does.
void open_linked_pair(Editor& editor, const std::filesystem::path& file, LinkedPair& pair,
                      std::int64_t picture_at = 0);

}  // namespace tarvane::e2e
