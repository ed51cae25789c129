#pragma once
// The two texts the agent loop writes for every prompt: the system message (how to
// behave, plus the project and the user's selection as JSON) and the one-line summary
// of each accepted edit, which the model reads after "ok: ", the chat shows as an
// "action" row and the plan card lists. Pure functions.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tarvane/ai/agent/agent_types.hpp"
#include "tarvane/ai/project_view.hpp"
#include "tarvane/ai/wire/wire_edit.hpp"
#include "tarvane/ai/wire/wire_generator.hpp"

namespace tarvane::ai::agent {

// {"editor": selection JSON, "project": project JSON}; also the answer to describe_project.
[[nodiscard]] nlohmann::json state_json(const validate::ProjectView& view,
                                        const EditorSelection& selection);

// The instructions followed directly by state_json as compact JSON text.
[[nodiscard]] std::string system_message(const validate::ProjectView& view,
                                         const EditorSelection& selection);

// "moved clip 7 to 2.00s on track 3", plus " (new clip 9)", " (track 4)" or
// " (marker 2)" when `effect` reports a created item, then "; " and each
// transition it took away or handed on ("the crossfade between clip 3 and
// clip 5 goes", "... is now between clip 9 and clip 5"). In a dry run
// `effect` is absent.
[[nodiscard]] std::string summarize_edit(const wire::WireEdit& edit,
                                         const std::optional<EditEffect>& effect);

// "text 'Hello'", "solid #ff0000ff", "ellipse #00ff00ff 300×150 ref px".
[[nodiscard]] std::string describe_generator(const wire::WireGenerator& generator);

}  // namespace tarvane::ai::agent
