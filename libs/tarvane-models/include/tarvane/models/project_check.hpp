#pragma once
// The values of a project read from a file that no edit could have made and
// that the model cannot work with. The reader checks each record's form and
// range only; a file edited by hand, damaged or written by another program
// may still hold a clip of negative length or a timeline rate of 30/0, which
// opened without a word and then drew nothing, or failed every frame and the
// export. Such a project is refused where it is opened.
//
// What is refused:
//   - a timeline or media frame rate whose parts are not both at least 1;
//   - a media item of negative duration;
//   - a clip whose length on the timeline is not at least one tick, that
//     starts before the timeline's start, or whose start is not counted at
//     the timeline's rate (it could never be found at a tick);
//   - a clip that starts past tick 2^53 or lasts longer, the latest an edit
//     reaches (9,223,372,036,854,775,000 ticks opened, drawn as a timecode
//     of 19884 hours);
//   - a clip or track id that two clips or two tracks share (the readers
//     refuse two entries of one map with one id: one was kept silently);
//   - a media clip that names a media item the pool does not hold, or whose
//     source range starts before its file's start or is counted at a rate
//     that is not valid.
// Everything the model copes with is left alone: a speed of 0/0 plays at
// 1/1, a source range longer than its file ends where the file ends.

#include <expected>

#include "tarvane/models/model_error.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::models {

// The first impossible value found (the timeline's rate, media in id order,
// then tracks in id order and their clips in time order) as InvalidProjectFile, whose text
// names the record and the value: "clip 3 has a negative duration",
// "the timeline's frame rate 30/0 is not a frame rate", "clip id 4 is used twice".
[[nodiscard]] std::expected<void, ModelError> check_project_values(const Project& project);

}  // namespace tarvane::models
