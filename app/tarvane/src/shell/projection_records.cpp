// Writing the preview worker's projection into EditorState.

#include "shell/projection_records.hpp"

#include <charconv>
#include <utility>

#include "media_workers/strips.hpp"
#include "shell/image_provider.hpp"
#include "shell/playback_handlers.hpp"

namespace tarvane::shell {
namespace {

std::optional<std::uint64_t> media_id(const std::string& text) {
  std::uint64_t id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return id;
}

}  // namespace

bool fill_thumbnails(ui::ProjectProjection& project,
                     workers::thumbnails::ThumbnailRequests* requests) {
  bool files_changed = false;
  for (auto* rows : {&project.media, &project.audio_media}) {
    for (ui::MediaRow& row : *rows) {
      const auto id = media_id(row.id);
      if (!id) continue;
      workers::MediaFileKey file = workers::media_file_key(row.path);
      row.thumbnail = image_store().thumbnail_url(file).toStdString();
      // Before the new rows reach the timeline, whose clips then ask for tiles.
      if (workers::strips::thread_strips().note_media_file(*id, std::move(file)))
        files_changed = true;
      if (row.thumbnail.empty() && !row.missing && requests != nullptr) {
        (void)requests->ask(workers::thumbnails::ThumbnailRequest{
            row.path, *id,
            workers::thumbnails::kind_for(row.is_image, static_cast<std::uint32_t>(row.width),
                                          row.has_audio)});
      }
    }
  }
  return files_changed;
}

void apply_projection(globals::EditorState& editor, workers::ProjectionState s,
                      workers::thumbnails::ThumbnailRequests* requests,
                      globals::StripState* strips) {
  const bool files_changed = fill_thumbnails(s.project, requests);
  editor.set_project(editor.project_models().apply(std::move(s.project), std::move(s.row_buffers),
                                                    std::move(s.row_stamps), std::move(s.row_moves)));
  editor.set_missing_media_count(s.missing_media_count);
  editor.set_can_undo(s.can_undo);
  editor.set_can_redo(s.can_redo);
  editor.set_edit_state(static_cast<qint64>(s.edit_state));
  const int revision = editor.projection_revision();
  editor.set_projection_revision(revision < 2147483647 ? revision + 1 : revision);
  editor.set_project_dirty(s.project_dirty);
  editor.set_has_project_path(s.has_project_path);
  editor.set_project_title(QString::fromStdString(s.project_title));
  editor.set_project_path(QString::fromStdString(s.project_path));
  if (files_changed && strips != nullptr) ask_strips_again(*strips);
}

}  // namespace tarvane::shell
