#pragma once
// The media files an export would read that are not there, found before it
// renders anything. Without the check an export fails at the first picture
// of a missing file, which on a long timeline comes after most of its work
// (a render farm's whole job), and names that file alone.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "export_audio.hpp"
#include "tarvane/engine/engine_error.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::engine {

// What an export reads: the timeline ticks its pictures show, first to last,
// and its sound's 48 kHz frames [sound_from, sound_to).
struct ExportReach {
  std::int64_t first_tick = 0;
  std::int64_t last_tick = 0;
  std::int64_t sound_from = 0;
  std::int64_t sound_to = 0;
};

// The files, each once, of the media clips on the visible picture tracks
// that show within `reach` and of the sounds of `audio` that play within it,
// that are missing (moved or deleted).
[[nodiscard]] std::vector<std::filesystem::path> missing_export_media(
    const models::Project& project, const ExportAudioMix* audio, const ExportReach& reach);

// The refusal naming them: "media file not found: PATH" for one, "2 media
// files not found:" and a line each for several.
[[nodiscard]] EngineError missing_media_error(const std::vector<std::filesystem::path>& missing);

}  // namespace tarvane::engine
