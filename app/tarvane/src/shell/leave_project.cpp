// Leaving the open project: the questions about a running export and about
// unsaved changes, and what each answer does.

#include "shell/leave_project.hpp"

#include <memory>

#include <QObject>

#include "shell/dialogs.hpp"
#include "shell/path_text.hpp"

namespace tarvane::shell {
namespace {

// Saves the project, then goes on when the save has succeeded. A failed save
// has shown its error; a cancelled Save As changes nothing.
void save_then(globals::EditorState& editor, const CommandSenderPtr& sender,
               std::function<void(bool)> go_on, std::function<void()> stay) {
  // Shared because the slot needs the handle of its own connection, which exists only once connect
  // has returned. Connecting comes before either way of saving, so the result cannot arrive
  // unheard.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(&editor, &globals::EditorState::save_finished, &editor,
                                 [connection, go_on = std::move(go_on), stay](bool saved) {
                                   // Answers one save only: left connected, a later save of this
                                   // project would run a callback again.
                                   QObject::disconnect(*connection);
                                   if (saved) {
                                     go_on(false);
                                   } else {
                                     stay();
                                   }
                                 });
  if (editor.has_project_path()) {
    sender->send(workers::cmd::Save{std::filesystem::path(editor.project_path().toStdString())});
    return;
  }
  // A cancelled dialog must drop the connection itself, or the next ordinary save that succeeds
  // would leave the project.
  dialogs::pick_save_path(sender, QString::fromStdString(editor.project().name), std::nullopt,
                          [connection, stay] {
                            QObject::disconnect(*connection);
                            stay();
                          });
}

// The question about unsaved changes, then `go_on` as its answer allows.
void leave_unsaved_project(globals::WeakGlobal<globals::EditorState> editor,
                           dialogs::LeavingFor leaving, CommandSenderPtr sender,
                           std::function<void(bool discarded)> go_on, std::function<void()> stay) {
  globals::EditorState* state = editor.upgrade();
  if (state == nullptr) return;
  if (!state->project_dirty()) {
    go_on(false);
    return;
  }
  // The answer comes through a callback, so that holds the weak handle and upgrades it again for
  // Save; if the state has gone by then, neither `go_on` nor `stay` runs.
  dialogs::ask_to_save_changes(leaving_project_name(*state), leaving,
                               [editor, sender = std::move(sender), go_on = std::move(go_on),
                                stay = std::move(stay)](dialogs::SaveChangesAnswer answer) {
                                 switch (answer) {
                                   case dialogs::SaveChangesAnswer::kCancel:
                                     stay();
                                     return;
                                   case dialogs::SaveChangesAnswer::kDontSave:
                                     // The one path that passes `true`: a project without changes
                                     // and a finished save both pass `false`.
                                     go_on(true);
                                     return;
                                   case dialogs::SaveChangesAnswer::kSave:
                                     if (globals::EditorState* state = editor.upgrade())
                                       save_then(*state, sender, go_on, stay);
                                     return;
                                 }
                               });
}

// Runs `go_on` at once while no export runs, else once the user chose to
// cancel it; `stay` when they keep it.
void unless_keeping_the_export(
    const globals::WeakGlobal<globals::ExportState>& export_state, std::function<void()> go_on,
    std::function<void()> stay = [] {}) {
  const globals::ExportState* state = export_state.upgrade();
  // A state that is gone counts as no export running, so `go_on` runs without a question.
  if (state == nullptr || !state->exporting()) {
    go_on();
    return;
  }
  dialogs::ask_to_cancel_export([go_on = std::move(go_on), stay = std::move(stay)](bool cancel) {
    if (cancel) {
      go_on();
    } else {
      stay();
    }
  });
}

}  // namespace

QString leaving_project_name(const globals::EditorState& editor) {
  if (editor.has_project_path()) {
    // Only the last extension comes off: `/films/Trip.v2.abc` gives `Trip.v2`. A path without a
    // file name gives an empty stem and falls through to the project's own name.
    const std::string stem =
        path_stem_text(std::filesystem::path(editor.project_path().toStdString()));
    if (!stem.empty()) return QString::fromStdString(stem);
  }
  const QString name = QString::fromStdString(editor.project().name);
  return name.isEmpty() ? QStringLiteral("Untitled project") : name;
}

void leave_project(globals::WeakGlobal<globals::EditorState> editor,
                   globals::WeakGlobal<globals::ExportState> export_state,
                   dialogs::LeavingFor leaving, CommandSenderPtr sender,
                   std::function<void(bool discarded)> go_on, std::function<void()> stay) {
  // Calling an empty std::function throws, so a missing `stay` becomes a no-op before it is copied
  // into both questions.
  if (!stay) stay = [] {};
  // The unsaved changes are asked about only inside the export question's `go_on`, so Keep
  // Exporting skips them. No CancelExport is sent here, even after the user agreed to it: that is
  // left to the caller, through end_export_of_left_project.
  unless_keeping_the_export(
      export_state,
      [editor, leaving, sender = std::move(sender), go_on = std::move(go_on), stay] {
        leave_unsaved_project(editor, leaving, sender, go_on, stay);
      },
      stay);
}

void end_export_of_left_project(const globals::ExportState* export_state, CommandSender& sender) {
  // Checked again, as the export may have ended since the question was asked; then nothing is
  // sent.
  if (export_state != nullptr && export_state->exporting())
    sender.send(workers::cmd::CancelExport{});
}

void quit_unless_exporting(globals::WeakGlobal<globals::ExportState> export_state,
                           CommandSenderPtr sender, std::function<void()> quit) {
  // Without a `stay`, keeping the export simply does nothing. Unsaved changes are not asked about
  // on this path.
  unless_keeping_the_export(export_state,
                            [export_state, sender = std::move(sender), quit = std::move(quit)] {
                              end_export_of_left_project(export_state.upgrade(), *sender);
                              quit();
                            });
}

}  // namespace tarvane::shell
