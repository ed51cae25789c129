#pragma once
// Restoring a copy of unsaved work that an editor left behind (the recovery
// question's Restore): the copy takes the place of the project shown as an
// opened project would, after the questions an open asks.

#include "globals/editor_state.hpp"
#include "globals/export_state.hpp"
#include "globals/weak_global.hpp"
#include "shell/command_sender.hpp"
#include "shell/dialogs.hpp"

namespace tarvane::shell {

// Whether the question about a project that another running editor has open
// is still to be asked before a copy of it is restored: kAskedAtOpen for the
// copies offered as their project is opened, which the open asked about.
enum class HeldProject { kAsk, kAskedAtOpen };

// The Restore: when another running editor has the copy's project open, the
// question an open asks ("“name” is open in another Tarvane window", Open
// Anyway or Cancel) first. Then the preview worker restores it, its lock
// taken as an open takes it; when the project shown has unsaved changes (a
// copy restored before, say), the worker holds the restore and the user is
// asked about them as before an open (an export running, then Save, Don't
// Save or Cancel). `next` runs once the restore is over, or once the user
// kept the project shown: Cancel leaves the copy for the next offer.
[[nodiscard]] dialogs::RestoreCopy restore_recovered(
    globals::WeakGlobal<globals::EditorState> editor,
    globals::WeakGlobal<globals::ExportState> export_state, CommandSenderPtr sender,
    HeldProject held);

}  // namespace tarvane::shell
