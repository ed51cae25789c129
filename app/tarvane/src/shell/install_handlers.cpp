// Installs every handler the shell answers, one installer per area: export,
// project files, editing, inspector, and the pure callbacks.

#include "shell/app.hpp"
#include "shell/editor_handlers.hpp"
#include "shell/export_handlers.hpp"
#include "shell/inspector_handlers.hpp"
#include "shell/inspector_query_handlers.hpp"
#include "shell/project_file_handlers.hpp"
#include "shell/selection_handlers.hpp"
#include "shell/snap_handlers.hpp"
#include "shell/timecode_ruler_handlers.hpp"
#include "shell/viewer_geometry_handlers.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::shell {

void install_handlers(globals::Globals& g, CommandSenderPtr sender,
                      std::function<void(std::int64_t frame)> clock_seek) {
  auto log = tarvane::support::logger("tarvane_ui");
  install_export_handlers(g, sender);
  install_project_file_handlers(g, sender);
  install_editor_handlers(g, sender, std::move(clock_seek));
  install_inspector_handlers(g, sender);
  install_pure_handlers(g);
  log->debug("shell handlers installed");
}

void install_pure_handlers(globals::Globals& g) {
  // One store of the timeline's rows and index for every helper that reads them.
  const auto rows = std::make_shared<TimelineRows>(g.editor_state.get());
  install_snap_handlers(g, rows);
  install_selection_handlers(g, rows);
  install_timecode_ruler_handlers(g, rows);
  install_viewer_geometry_handlers(g, rows);
  install_inspector_query_handlers(g, rows);
}

}  // namespace tarvane::shell
