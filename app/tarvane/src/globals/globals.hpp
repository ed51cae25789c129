#pragma once
// The eighteen exported globals of one main window in declaration order,
// then the user interface's own globals, created together. Each is a QML
// singleton of the module Tarvane.Globals, or of Tarvane.Editor where only
// the editor's panels use it, registered declaratively; `register_for_qml`
// makes these instances the ones QML engines get.

#include <memory>

#include "globals/analysis_jobs.hpp"
#include "globals/app_state.hpp"
#include "globals/assistant_state.hpp"
#include "globals/canvas_state.hpp"
#include "globals/clip_geometry.hpp"
#include "globals/editor_commands.hpp"
#include "globals/editor_state.hpp"
#include "globals/effects_state.hpp"
#include "globals/export_state.hpp"
#include "globals/inspector_state.hpp"
#include "globals/keyframe_state.hpp"
#include "globals/library_navigation.hpp"
#include "globals/playback_state.hpp"
#include "globals/preview_state.hpp"
#include "globals/prompt_logic.hpp"
#include "globals/records/ui_records.hpp"
#include "globals/ruler_logic.hpp"
#include "globals/snap_logic.hpp"
#include "globals/strip_state.hpp"
#include "globals/style_palette.hpp"
#include "globals/time_format.hpp"
#include "globals/timeline_geometry.hpp"
#include "globals/timeline_interaction.hpp"
#include "globals/timeline_logic.hpp"
#include "globals/timeline_state.hpp"
#include "globals/timeline_tools.hpp"
#include "globals/transcript_panel.hpp"
#include "globals/ui_color.hpp"
#include "globals/ui_format.hpp"
#include "globals/ui_state.hpp"
#include "globals/viewer_math.hpp"
#include "globals/window_chrome.hpp"

namespace tarvane::globals {

struct Globals {
  std::unique_ptr<AssistantState> assistant_state = std::make_unique<AssistantState>();
  std::unique_ptr<AppState> app_state = std::make_unique<AppState>();
  std::unique_ptr<CanvasState> canvas_state = std::make_unique<CanvasState>();
  std::unique_ptr<SnapLogic> snap_logic = std::make_unique<SnapLogic>();
  std::unique_ptr<EditorState> editor_state = std::make_unique<EditorState>();
  std::unique_ptr<EffectsState> effects_state = std::make_unique<EffectsState>();
  std::unique_ptr<ExportState> export_state = std::make_unique<ExportState>();
  std::unique_ptr<InspectorState> inspector_state = std::make_unique<InspectorState>();
  std::unique_ptr<KeyframeState> keyframe_state = std::make_unique<KeyframeState>();
  std::unique_ptr<ViewerMath> viewer_math = std::make_unique<ViewerMath>();
  std::unique_ptr<PreviewState> preview_state = std::make_unique<PreviewState>();
  std::unique_ptr<RulerLogic> ruler_logic = std::make_unique<RulerLogic>();
  std::unique_ptr<TimelineLogic> timeline_logic = std::make_unique<TimelineLogic>();
  std::unique_ptr<StripState> strip_state = std::make_unique<StripState>();
  std::unique_ptr<TimeFormat> time_format = std::make_unique<TimeFormat>();
  std::unique_ptr<TimelineState> timeline_state = std::make_unique<TimelineState>();
  std::unique_ptr<PlaybackState> playback_state = std::make_unique<PlaybackState>();
  std::unique_ptr<WindowChrome> window_chrome = std::make_unique<WindowChrome>();
  std::unique_ptr<AnalysisJobs> analysis_jobs = std::make_unique<AnalysisJobs>();
  // The user interface's own globals, which the application never sees:
  // the timeline's pointer interaction and scroll position, the library's
  // category and sources, the widgets' palette, the selection writer and
  // the shared editor commands (declared after everything they reach).
  std::unique_ptr<TimelineInteraction> timeline_interaction = std::make_unique<TimelineInteraction>();
  // The timeline's tool modes and the edit-point gesture in progress.
  std::unique_ptr<TimelineTools> timeline_tools = std::make_unique<TimelineTools>();
  std::unique_ptr<LibraryNavigation> library_navigation = std::make_unique<LibraryNavigation>();
  std::unique_ptr<StylePalette> style_palette = std::make_unique<StylePalette>();
  std::unique_ptr<UiState> ui_state = std::make_unique<UiState>(*timeline_state);
  // The transcript panel's words, selection and search.
  std::unique_ptr<TranscriptPanel> transcript_panel = std::make_unique<TranscriptPanel>(*timeline_state, *editor_state);
  std::unique_ptr<EditorCommands> editor_commands = std::make_unique<EditorCommands>(*this);
  // Factories of the records, which QML cannot build itself.
  std::unique_ptr<UiRecords> ui_records = std::make_unique<UiRecords>();
  // Number text helpers shared by every field.
  std::unique_ptr<UiFormat> ui_format = std::make_unique<UiFormat>();
  // Geometry and keys of the assistant's prompt box.
  std::unique_ptr<PromptLogic> prompt_logic = std::make_unique<PromptLogic>();
  std::unique_ptr<UiColor> ui_color = std::make_unique<UiColor>();
  // The timeline panel's view arithmetic: zoom scale, frames and lanes of
  // pointer positions, scroll limits, auto-scroll speeds, the wheel.
  std::unique_ptr<TimelineGeometry> timeline_geometry = std::make_unique<TimelineGeometry>();
  // The clip element's keyframe drag and scaled path commands.
  std::unique_ptr<ClipGeometry> clip_geometry = std::make_unique<ClipGeometry>();
};

// Makes the globals of `globals` the instances that QML engines created from
// now on get; call on the UI thread before the first QML component that
// imports Tarvane.Globals or Tarvane.Editor loads. `globals` must outlive every such engine.
void register_for_qml(Globals& globals);

}  // namespace tarvane::globals
