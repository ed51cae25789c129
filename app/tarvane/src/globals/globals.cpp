#include "globals/globals.hpp"

#include <QtQml/qqml.h>

namespace tarvane::globals {

void register_for_qml(Globals& g) {
  const char* uri = kGlobalsUri;
  qmlRegisterSingletonInstance(uri, 1, 0, "AssistantState", g.assistant_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "AppState", g.app_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "CanvasState", g.canvas_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "SnapLogic", g.snap_logic.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "EditorState", g.editor_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "EffectsState", g.effects_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "ExportState", g.export_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "InspectorState", g.inspector_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "KeyframeState", g.keyframe_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "ViewerMath", g.viewer_math.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "PreviewState", g.preview_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "RulerLogic", g.ruler_logic.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "TimelineLogic", g.timeline_logic.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "StripState", g.strip_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "TimeFormat", g.time_format.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "TimelineState", g.timeline_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "PlaybackState", g.playback_state.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "WindowChrome", g.window_chrome.get());
  qmlRegisterSingletonInstance(uri, 1, 0, "UiFormat", g.ui_format.get());
  records::register_records(uri, g.ui_records.get());
  qmlRegisterUncreatableType<RecordListModel>(uri, 1, 0, "RecordListModel",
                                              QStringLiteral("list models belong to the globals"));
}

}  // namespace tarvane::globals
