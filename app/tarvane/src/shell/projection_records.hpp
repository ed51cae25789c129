#pragma once
// Turning the preview worker's projection into EditorState: each media row
// gets the thumbnail the image store holds for its file, the rows go into
// the editor's models row by row, and the properties around the project are
// set in the order the views expect.

#include "globals/editor_state.hpp"
#include "globals/strip_state.hpp"
#include "media_workers/thumbnail_requests.hpp"
#include "workers/projection.hpp"

namespace tarvane::shell {

// Sets the `thumbnail` of every media row (both lists) to the URL of the
// picture made from its file as that file is now, or empty; a row left
// without one whose file is there is asked for through `requests`, when
// given. Each row's file is also noted as its id's file for the timeline's
// filmstrips and waveforms; true when an id now stands for another file than
// before (another project, a relink, a file changed or gone).
bool fill_thumbnails(ui::ProjectProjection& project,
                     workers::thumbnails::ThumbnailRequests* requests);

// Fills the thumbnails, then sets, in this order: project,
// missing_media_count, can_undo, can_redo, projection_revision (+1,
// saturating), project_dirty, has_project_path, project_title, project_path;
// then, when a media id stands for another file, has `strips` ask again: a
// clip whose row is the same as before (same id, name and length) would
// otherwise keep the tiles of the file it showed.
void apply_projection(globals::EditorState& editor, workers::ProjectionState state,
                      workers::thumbnails::ThumbnailRequests* requests = nullptr,
                      globals::StripState* strips = nullptr);

}  // namespace tarvane::shell
