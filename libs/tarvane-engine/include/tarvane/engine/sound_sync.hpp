#pragma once
// Lining clips up by their sound, in two halves: which stretch of sound each
// clip is heard by (read from the project, at once), and how far apart those
// stretches are (read from the files, slow: a background job runs it). The
// SyncBySound edit does both when it is not handed the offsets.

#include <filesystem>
#include <functional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "tarvane/engine/engine_error.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::engine {

// One clip's stretch of recorded sound: its file and its source range there.
struct SoundTake {
  models::ClipId clip;
  std::string name;  // the clip as refusals name it ("ClipId#7" unless renamed)
  std::filesystem::path path;
  models::TimeRange source;
};

// One take per link group of `clips`, in the order named: the first clip
// named of each group is the one heard, the first group the one that stays.
// Refused (InvalidParameter, in words) for an unknown clip, a clip without
// sound or not at its own speed, and fewer than two groups.
[[nodiscard]] EngineResult<std::vector<SoundTake>> sync_takes(const models::Project& project,
                                                              const std::vector<models::ClipId>& clips);

// How many seconds each take after the first starts before the first does
// (what the first plays `t` after its start, take i plays `t + offset[i-1]`
// after its own). A take that shares no sound with the first is placed by
// another that does (two cameras' clips inside one recorder's take).
// `progress` hears 0 to 1 as the takes are read; a stop request ends it early
// with an error. Refused in words where a take shares no sound with any
// placed one.
[[nodiscard]] EngineResult<std::vector<double>> take_offsets(std::span<const SoundTake> takes,
                                                             const std::stop_token& stop = {},
                                                             const std::function<void(double)>& progress = {});

}  // namespace tarvane::engine
