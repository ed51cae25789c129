#pragma once
// A small project with fixed ids, the ground of the validation tests (30 fps):
//
//   track 10 audio   "Music"    clip 102 song     [0, 300)   clip 106 interview [300, 330) link 7
//   track 11 video   "Main"     clip 100 [0, 90)  clip 101 [90, 150)  clip 105 [200, 230) link 7
//                               crossfade at the 100|101 cut; clip 101 has effects glow and
//                               "retired_effect" (no longer in the catalogue)
//   track 12 text    "Titles"   clip 103 "Hello" (style size 48) [30, 90)
//   track 13 sticker "Overlay"  clip 104 ellipse 300x150 [0, 60)
//   media 1 interview.mp4 (30/1, 300 ticks), media 2 song.mp3 (25/1, 250 ticks)
//   marker 50 "Intro" teal at 60

#include "tarvane/models/project.hpp"

namespace tarvane::ai::validate::testing {

[[nodiscard]] models::Project demo_project();

}  // namespace tarvane::ai::validate::testing
