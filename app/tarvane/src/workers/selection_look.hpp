#pragma once
// A look edit asked on the clip the inspector shows, made on every selected
// clip that shows a picture: a picture's linked sound comes into the
// selection with it, and the edit leaves such sound clips alone.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvane/engine/engine.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::workers {

// Whether the clip named is on a sound track.
[[nodiscard]] bool is_sound_clip(const models::Project& project, std::string_view clip_text);

// The action the edit makes on one clip; none leaves that clip alone.
using LookAction = std::function<std::optional<engine::Action>(models::ClipId)>;

// Applies `make` to `clip` and to each clip of `also` that is not a sound
// clip, as one undo step, and publishes the project. The first failure takes
// back what was made and refuses the edit in the window (`asked`, as
// refusals.hpp words it); `command` names it in the log. True when every
// action was applied.
bool apply_to_selection(engine::Engine& engine, std::string_view clip, const std::vector<std::string>& also,
                        std::string_view command, std::string_view asked, WorkerContext& ctx,
                        const LookAction& make);

}  // namespace tarvane::workers
