#pragma once
// What a saved project says of its linked pictures and sounds, for the
// scenarios that check a ripple kept every sound with its picture.

#include <cstdint>
#include <filesystem>
#include <map>
#include <utility>

namespace tarvane::e2e {

// Each link group's picture start on its video track and sound start on its
// audio track, in ticks, from the project saved at `file`; the test fails
// when the file cannot be read.
[[nodiscard]] std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>> linked_starts_as_saved(
    const std::filesystem::path& file);
// The same of the ends, in ticks.
[[nodiscard]] std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>> linked_ends_as_saved(
    const std::filesystem::path& file);
// The same of the source in-points, in milliseconds of the file.
[[nodiscard]] std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>> linked_sources_as_saved(
    const std::filesystem::path& file);

}  // namespace tarvane::e2e
