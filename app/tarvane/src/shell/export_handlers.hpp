#pragma once
// The export callbacks of ExportState: the default destination, the
// destination dialog, starting and cancelling an export, and showing the
// finished file in the file manager.

#include "globals/globals.hpp"
#include "shell/command_sender.hpp"

namespace tarvane::shell {

// Sets the default destination and installs the ExportState handlers.
void install_export_handlers(globals::Globals& globals, CommandSenderPtr sender);

}  // namespace tarvane::shell
