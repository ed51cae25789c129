// Restoring a copy of unsaved work that an editor left behind.

#include "shell/recovered_work.hpp"

#include <memory>
#include <utility>

#include <QObject>

#include "shell/leave_project.hpp"
#include "shell/path_text.hpp"
#include "workers/project_file_lock.hpp"

namespace tarvane::shell {
namespace {

// What the restore reaches: the editor's globals and the preview worker.
struct Window {
  globals::WeakGlobal<globals::EditorState> editor;
  globals::WeakGlobal<globals::ExportState> export_state;
  CommandSenderPtr sender;
};

// Hands the copy with its claim to the preview worker and waits for its
// word. Held for the unsaved changes of the project shown (which the window
// knows of by then, the worker's projections coming first), it asks about
// them and sends the restore again, over them after Don't Save.
void restore_now(const Window& window, const workers::autosave::Candidate& copy,
                 bool over_unsaved_work, const std::function<void()>& next) {
  globals::EditorState* editor = window.editor.upgrade();
  if (editor == nullptr) return;
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(
      editor, &globals::EditorState::restore_finished, editor,
      [connection, window, copy, next, slot = QString::fromStdString(copy.slot.string())](
          const QString& finished, bool held) {
        if (finished != slot) return;
        QObject::disconnect(*connection);
        if (!held) {
          next();
          return;
        }
        leave_project(
            window.editor, window.export_state, dialogs::LeavingFor::kRestoring,
            window.sender,
            [window, copy, next](bool discarded) {
              end_export_of_left_project(window.export_state.upgrade(), *window.sender);
              restore_now(window, copy, discarded, next);
            },
            next);
      });
  window.sender->send(
      workers::cmd::RestoreAutosave{copy.slot, copy.source, copy.claim, over_unsaved_work});
}

}  // namespace

dialogs::RestoreCopy restore_recovered(globals::WeakGlobal<globals::EditorState> editor,
                                       globals::WeakGlobal<globals::ExportState> export_state,
                                       CommandSenderPtr sender, HeldProject held) {
  const Window window{editor, export_state, std::move(sender)};
  return [window, held](workers::autosave::Candidate copy, std::function<void()> next) {
    if (held == HeldProject::kAskedAtOpen || !copy.source ||
        !workers::project_held_elsewhere(*copy.source)) {
      restore_now(window, copy, false, next);
      return;
    }
    const QString name = QString::fromStdString(path_stem_text(*copy.source));
    auto answered = [window, copy = std::move(copy), next](bool anyway) mutable {
      if (anyway) {
        restore_now(window, copy, false, next);
        return;
      }
      copy.claim.reset();
      next();
    };
    dialogs::ask_to_open_held_project(name, std::move(answered));
  };
}

}  // namespace tarvane::shell
