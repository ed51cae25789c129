// The ExportState handlers.

#include "shell/export_handlers.hpp"

#include "globals/weak_global.hpp"
#include "shell/dialogs.hpp"
#include "shell/export_destination.hpp"

namespace tarvane::shell {

void install_export_handlers(globals::Globals& g, CommandSenderPtr sender) {
  g.export_state->set_destination(QString::fromStdString(export_::default_path()));
  const auto weak_export = globals::as_weak(g.export_state.get());
  g.export_state->on_choose_destination([weak_export] { dialogs::pick_export_path(weak_export); });
  g.export_state->on_start_export(
      [sender](const QString& destination, int height, int frame_rate, int quality) {
        sender->send(workers::make_export(destination.toStdString(), height, frame_rate, quality));
      });
  g.export_state->on_cancel_export([sender] { sender->send(workers::cmd::CancelExport{}); });
  g.export_state->on_reveal_export([weak_export] {
    if (auto* state = weak_export.upgrade()) {
      export_::reveal_in_file_manager(state->destination().toStdString());
    }
  });
}

}  // namespace tarvane::shell
