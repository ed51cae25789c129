#pragma once
// The QML module Tarvane.Editor: the globals, records and items only the
// editor's own panels use. The window and the start screen need none of them,
// so they are registered when the editor's QML first imports this module,
// after the window's first frame, rather than with Tarvane.Globals before it.
// Each entry registers a type of the globals library under its own name.

#include <QtQml/qqmlregistration.h>

#include "globals/analysis_jobs.hpp"
#include "globals/canvas_state.hpp"
#include "globals/clip_geometry.hpp"
#include "globals/clip_window_model.hpp"
#include "globals/combo_box_item.hpp"
#include "globals/crop_math.hpp"
#include "globals/effects_state.hpp"
#include "globals/frame_view.hpp"
#include "globals/inspector_state.hpp"
#include "globals/keyframe_state.hpp"
#include "globals/lane_clip_boxes.hpp"
#include "globals/library_navigation.hpp"
#include "globals/playback_state.hpp"
#include "globals/prompt_logic.hpp"
#include "globals/records/clip_records.hpp"
#include "globals/records/edit_records.hpp"
#include "globals/records/project_records.hpp"
#include "globals/records/sample_records.hpp"
#include "globals/records/ui_records.hpp"
#include "globals/records/viewer_records.hpp"
#include "globals/ruler_logic.hpp"
#include "globals/snap_logic.hpp"
#include "globals/speed_choices.hpp"
#include "globals/strip_state.hpp"
#include "globals/strip_tiles.hpp"
#include "globals/style_palette.hpp"
#include "globals/text_style_edits.hpp"
#include "globals/time_format.hpp"
#include "globals/timeline_geometry.hpp"
#include "globals/timeline_interaction.hpp"
#include "globals/transcript_panel.hpp"
#include "globals/ui_color.hpp"
#include "globals/ui_format.hpp"

namespace tarvane::globals {

// The globals the session installs; QML gets the installed instance.
TV_QML_SINGLETON(AnalysisJobs)
TV_QML_SINGLETON(CanvasState)
TV_QML_SINGLETON(ClipGeometry)
TV_QML_SINGLETON(EffectsState)
TV_QML_SINGLETON(InspectorState)
TV_QML_SINGLETON(KeyframeState)
TV_QML_SINGLETON(LibraryNavigation)
TV_QML_SINGLETON(PlaybackState)
TV_QML_SINGLETON(PromptLogic)
TV_QML_SINGLETON(UiRecords)
TV_QML_SINGLETON(RulerLogic)
TV_QML_SINGLETON(SnapLogic)
TV_QML_SINGLETON(StripState)
TV_QML_SINGLETON(StylePalette)
TV_QML_SINGLETON(TimeFormat)
TV_QML_SINGLETON(TimelineGeometry)
TV_QML_SINGLETON(TimelineInteraction)
TV_QML_SINGLETON(TranscriptPanel)
TV_QML_SINGLETON(UiColor)
TV_QML_SINGLETON(UiFormat)

// Singletons without state, which QML makes itself.
struct CropMathQmlSingleton {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::CropMath)
  QML_NAMED_ELEMENT(CropMath)
  QML_SINGLETON
 public:
  static CropMath* create(QQmlEngine*, QJSEngine*) { return new CropMath; }
};
struct SpeedChoicesQmlSingleton {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::SpeedChoices)
  QML_NAMED_ELEMENT(SpeedChoices)
  QML_SINGLETON
 public:
  static SpeedChoices* create(QQmlEngine*, QJSEngine*) { return new SpeedChoices; }
};
struct TextStyleEditsQmlSingleton {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::TextStyleEdits)
  QML_NAMED_ELEMENT(TextStyleEdits)
  QML_SINGLETON
 public:
  static TextStyleEdits* create(QQmlEngine*, QJSEngine*) { return new TextStyleEdits; }
};

// The items the editor's QML creates.
struct ClipWindowModelQmlElement {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::ClipWindowModel)
  QML_NAMED_ELEMENT(ClipWindowModel)
};
struct ComboBoxItemQmlElement {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::ComboBoxItem)
  QML_NAMED_ELEMENT(ComboBoxItem)
};
struct FrameViewQmlElement {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::FrameView)
  QML_NAMED_ELEMENT(FrameView)
};
struct LaneClipBoxesQmlElement {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::LaneClipBoxes)
  QML_NAMED_ELEMENT(LaneClipBoxes)
};
struct StripTilesQmlElement {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::StripTiles)
  QML_NAMED_ELEMENT(StripTiles)
};

// The value types of the records the editor's panels show.
struct PromptLayoutQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::PromptLayout)
  QML_VALUE_TYPE(promptLayout)
};
struct EffectParamRowQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::EffectParamRow)
  QML_VALUE_TYPE(effectParamRow)
};
struct EffectRowQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::EffectRow)
  QML_VALUE_TYPE(effectRow)
};
struct KeyframeRowQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::KeyframeRow)
  QML_VALUE_TYPE(keyframeRow)
};
struct ClipGhostQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::ClipGhost)
  QML_VALUE_TYPE(clipGhost)
};
struct ClipMoveQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::ClipMove)
  QML_VALUE_TYPE(clipMove)
};
struct DragPlacementQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::DragPlacement)
  QML_VALUE_TYPE(dragPlacement)
};
struct DropPlacementQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::DropPlacement)
  QML_VALUE_TYPE(dropPlacement)
};
struct GroupPlacementQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::GroupPlacement)
  QML_VALUE_TYPE(groupPlacement)
};
struct RulerTickQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::RulerTick)
  QML_VALUE_TYPE(rulerTick)
};
struct SnapResultQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::SnapResult)
  QML_VALUE_TYPE(snapResult)
};
struct TrimPlacementQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::TrimPlacement)
  QML_VALUE_TYPE(trimPlacement)
};
struct MarkerRowQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::MarkerRow)
  QML_VALUE_TYPE(markerRow)
};
struct MediaRowQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::MediaRow)
  QML_VALUE_TYPE(mediaRow)
};
struct TrackRowQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::TrackRow)
  QML_VALUE_TYPE(trackRow)
};
struct TransitionRowQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::TransitionRow)
  QML_VALUE_TYPE(transitionRow)
};
struct KeyframeStatusQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::KeyframeStatus)
  QML_VALUE_TYPE(keyframeStatus)
};
struct SampledAudioQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::SampledAudio)
  QML_VALUE_TYPE(sampledAudio)
};
struct SampledTransformQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::SampledTransform)
  QML_VALUE_TYPE(sampledTransform)
};
struct SelectionOverlayQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::SelectionOverlay)
  QML_VALUE_TYPE(selectionOverlay)
};
struct ViewerTransformQmlValue {
  Q_GADGET
  QML_FOREIGN(tarvane::globals::records::ViewerTransform)
  QML_VALUE_TYPE(viewerTransform)
};

}  // namespace tarvane::globals
