// register_for_qml: one window's globals become the instances QML engines get.

#include "globals/globals.hpp"

#include "globals/menu_item_accessible.hpp"
#include "globals/tool_button_accessible.hpp"
#include "globals/top_bar_button_accessible.hpp"

namespace tarvane::globals {
namespace {

// Stores a borrowed pointer in the single slot that T has: the unique_ptr in Globals keeps
// ownership, and registering a second Globals redirects later lookups to its instances.
template <typename T>
void install(const std::unique_ptr<T>& global) {
  QmlInstance<T>::current = global.get();
}

}  // namespace

// Each install call writes only its own type's slot, so their order among themselves is free. A
// QML singleton added to Globals needs its line here too, or its create() hands QML a null
// pointer.
void register_for_qml(Globals& g) {
  install_menu_item_accessibility();
  install_top_bar_button_accessibility();
  install_tool_button_accessibility();
  install(g.assistant_state);
  install(g.app_state);
  install(g.canvas_state);
  install(g.snap_logic);
  install(g.editor_state);
  install(g.effects_state);
  install(g.export_state);
  install(g.inspector_state);
  install(g.keyframe_state);
  install(g.viewer_math);
  // FrameView reads this slot once, in its constructor; a view built earlier would never connect
  // to frameChanged.
  install(g.preview_state);
  install(g.ruler_logic);
  install(g.timeline_logic);
  install(g.strip_state);
  install(g.time_format);
  install(g.timeline_state);
  install(g.playback_state);
  install(g.window_chrome);
  install(g.analysis_jobs);
  install(g.timeline_interaction);
  install(g.timeline_tools);
  install(g.library_navigation);
  install(g.style_palette);
  install(g.ui_state);
  install(g.editor_commands);
  install(g.transcript_panel);
  install(g.ui_records);
  install(g.ui_format);
  install(g.prompt_logic);
  install(g.ui_color);
  install(g.timeline_geometry);
  install(g.clip_geometry);
}

}  // namespace tarvane::globals
