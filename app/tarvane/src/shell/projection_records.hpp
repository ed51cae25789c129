#pragma once
// Turning the preview worker's projection into EditorState: the rows become
// records, the records go into the editor's models row by row, and the
// properties around the project are set in the order the views expect.

#include "globals/editor_state.hpp"
#include "globals/records/project_models.hpp"
#include "tarvane/engine/clip_info.hpp"
#include "workers/projection.hpp"

namespace tarvane::shell {

[[nodiscard]] globals::records::ClipInfo to_record(const engine::ClipInfo& clip);
[[nodiscard]] globals::records::UiTextStyle to_record(const engine::UiTextStyle& style);
[[nodiscard]] globals::records::ProjectRows to_rows(const workers::ProjectProjection& project);

// Sets, in this order: project, missing_media_count, can_undo, can_redo,
// projection_revision (+1, saturating), project_dirty, has_project_path,
// project_title, project_path.
void apply_projection(globals::EditorState& editor, const workers::ProjectionState& state);

}  // namespace tarvane::shell
