#pragma once
// Edits the user asked for that could not be made. Nothing is refused in
// silence: the window says in words what stood in the way, and the project
// is published again, so every control that showed the asked-for value
// shows the value the project really holds.

#include <string>
#include <string_view>

#include "tarvane/engine/engine.hpp"
#include "workers/worker_context.hpp"

namespace tarvane::workers {

// "Couldn't <asked>: <reason>." `asked` names the edit in the window's words
// ("change the clip's speed"); `reason` is the engine's text, in which a
// track or a clip named by its id ("TrackId#3", "ClipId#1") is named as the
// timeline names it ("V2", "\"tone.mp4\"") and the name of the error's kind
// ("invalid parameter: ") is left out, as it says nothing of the cause.
[[nodiscard]] std::string refusal_text(const models::Project& project, std::string_view asked,
                                       std::string_view reason);

// Publishes the project as it stands, then the refusal's text.
void refuse_edit(engine::Engine& engine, const UiSink& sink, std::string_view asked, std::string_view reason);

}  // namespace tarvane::workers
