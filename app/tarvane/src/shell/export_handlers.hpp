#pragma once
// The export callbacks of ExportState: the default destination, the
// destination dialog, starting and cancelling an export, and showing the
// finished file in the file manager.

#include "globals/globals.hpp"
#include "shell/command_sender.hpp"

namespace tarvane::shell {

// Sets the default destination and installs the ExportState handlers. An
// export to a file that is there asks before replacing it, unless the user
// chose that file in the save dialog since the last export started.
void install_export_handlers(globals::Globals& globals, CommandSenderPtr sender);

}  // namespace tarvane::shell
