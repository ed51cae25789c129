#pragma once
// The ids in a display text ("TrackId#3", "ClipId#14", as ids.hpp writes
// them) named anew, for texts that reach a person or the assistant: the
// window names tracks and clips as the timeline shows them, the assistant
// by its own ids.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tarvane::models {

enum class IdKind : std::uint8_t { Clip, Media, Track, Marker };

// `text` with every id replaced by what `name` gives for its kind and
// number; an id for which `name` gives nothing stays as it was.
[[nodiscard]] std::string with_ids_named(
    std::string_view text, const std::function<std::string(IdKind, std::uint64_t)>& name);

}  // namespace tarvane::models
