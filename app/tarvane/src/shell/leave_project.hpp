#pragma once
// Leaving the open project (for a new one, another one, or the start
// screen). While an export runs the user is asked first whether to cancel
// it: Keep Exporting keeps the project open. With unsaved changes the user is
// asked next: Save saves (through Save As for a project never saved) and
// goes on only once the save has succeeded; Don't Save goes on and the
// changes are dropped; Cancel keeps the project open.

#include <functional>

#include <QString>

#include "globals/editor_state.hpp"
#include "globals/export_state.hpp"
#include "globals/weak_global.hpp"
#include "shell/command_sender.hpp"
#include "shell/dialogs.hpp"

namespace tarvane::shell {

// How the question names the project: its file's name without the
// extension, else the project's name, else "Untitled project".
[[nodiscard]] QString leaving_project_name(const globals::EditorState& editor);

// Runs `go_on` once the project may be left for what `leaving` says, at once
// when no export runs and nothing is unsaved; `discarded` tells that the user chose to drop the
// changes. It never runs after Keep Exporting, Cancel, a cancelled Save As or
// a failed save: `stay` (when given) runs then. A running export goes on
// until the project is really left (see end_export_of_left_project): the
// user may still stay, in the file dialog that picks the next project.
void leave_project(globals::WeakGlobal<globals::EditorState> editor,
                   globals::WeakGlobal<globals::ExportState> export_state,
                   dialogs::LeavingFor leaving, CommandSenderPtr sender,
                   std::function<void(bool discarded)> go_on, std::function<void()> stay = {});

// The project is being left: its running export, which the user agreed to
// cancel, stops, so it outlives its project neither in the window nor on the
// disk (the export job removes its partial file).
void end_export_of_left_project(const globals::ExportState* export_state, CommandSender& sender);

// Runs `quit` at once while no export runs; otherwise once the user chose to
// cancel the export, which is then stopped.
void quit_unless_exporting(globals::WeakGlobal<globals::ExportState> export_state,
                           CommandSenderPtr sender, std::function<void()> quit);

}  // namespace tarvane::shell
