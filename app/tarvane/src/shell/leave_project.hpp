#pragma once
// Leaving the open project (for a new one, another one, or the start
// screen). With unsaved changes the user is asked first: Save saves (through
// Save As for a project never saved) and goes on only once the save has
// succeeded; Don't Save goes on and the changes are dropped; Cancel keeps the
// project open.

#include <functional>

#include <QString>

#include "globals/editor_state.hpp"
#include "globals/weak_global.hpp"
#include "shell/command_sender.hpp"

namespace tarvane::shell {

// How the question names the project: its file's name without the
// extension, else the project's name, else "Untitled project".
[[nodiscard]] QString leaving_project_name(const globals::EditorState& editor);

// Runs `go_on` once the project may be left, at once when nothing is
// unsaved; `discarded` tells that the user chose to drop the changes. It
// never runs after Cancel, a cancelled Save As or a failed save.
void leave_project(globals::WeakGlobal<globals::EditorState> editor, CommandSenderPtr sender,
                   std::function<void(bool discarded)> go_on);

}  // namespace tarvane::shell
