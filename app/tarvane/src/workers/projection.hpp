#pragma once
// The project as the user interface shows it: display records built whole
// from a ProjectSnapshot (no incremental updates), on the user interface
// thread from the copy the worker posted.

#include <cstdint>
#include <string>

#include "records/project_records.hpp"
#include "workers/ui_post.hpp"

namespace tarvane::workers {

// What EditorState receives from one projection post, besides the rows.
struct ProjectionState {
  ui::ProjectProjection project;
  std::int32_t missing_media_count = 0;
  bool can_undo = false;
  bool can_redo = false;
  std::uint64_t edit_revision = 0;
  bool project_dirty = false;
  bool has_project_path = false;
  std::string project_title;
  std::string project_path;
};

// Media rows carry no thumbnail: the user interface's thumbnail cache has
// them.
[[nodiscard]] ProjectionState build_projection(const ProjectSnapshot& snapshot);

// "03:07" below an hour, "1:02:03" from an hour on.
[[nodiscard]] std::string media_duration_text(const models::MediaSource& media);

}  // namespace tarvane::workers
