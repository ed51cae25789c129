#pragma once

#include <cstdint>

namespace tarvane::models {

// What a change of a clip's length does to the clips after it on its track:
// they stay (the change is refused when the clip would run into one), or
// they follow, moving by the change in length (the magnetic main lane).
enum class LaterClips : std::uint8_t { Stay, Follow };

}  // namespace tarvane::models
