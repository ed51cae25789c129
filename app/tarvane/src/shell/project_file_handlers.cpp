// The EditorState handlers that open a file dialog or switch the session.

#include "shell/project_file_handlers.hpp"

#include <filesystem>

#include "globals/weak_global.hpp"
#include "shell/dialogs.hpp"

namespace tarvane::shell {

void install_project_file_handlers(globals::Globals& g, CommandSenderPtr sender) {
  const auto weak_editor = globals::as_weak(g.editor_state.get());
  g.editor_state->on_import_media([sender] { dialogs::pick_media(sender); });
  g.editor_state->on_relink_file(
      [sender](const QString& media_id) { dialogs::pick_relink_file(sender, media_id); });
  g.editor_state->on_relink_from_folder([sender] { dialogs::pick_relink_folder(sender); });
  g.editor_state->on_open_project([sender] { dialogs::pick_project(sender); });
  g.editor_state->on_new_project([sender] {
    sender->send(workers::cmd::Autosave{});
    sender->send(workers::cmd::NewSession{});
  });
  g.editor_state->on_open_recent_project([sender](const QString& path) {
    sender->send(workers::cmd::Autosave{});
    sender->send(workers::cmd::Open{std::filesystem::path(path.toStdString())});
  });
  g.editor_state->on_save([sender, weak_editor](bool save_as) {
    auto* editor = weak_editor.upgrade();
    if (editor == nullptr) return;
    if (save_as || !editor->has_project_path()) {
      // The project's own name, whatever its file happens to be called.
      dialogs::pick_save_path(sender, QString::fromStdString(editor->project().name));
    } else {
      sender->send(workers::cmd::Save{std::filesystem::path(editor->project_path().toStdString())});
    }
  });
}

}  // namespace tarvane::shell
