#pragma once
// The EditorState callbacks that open a native file dialog or switch the
// session: importing and relinking media, opening, creating and saving a
// project.

#include "globals/globals.hpp"
#include "shell/command_sender.hpp"

namespace tarvane::shell {

// Installs the dialog-opening and session-switching EditorState handlers.
void install_project_file_handlers(globals::Globals& globals, CommandSenderPtr sender);

}  // namespace tarvane::shell
