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
#include "globals/pointer_travel.hpp"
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

// A singleton without state, which QML makes itself.
#define TV_QML_MADE_SINGLETON(Type)                            \
  struct Type##QmlSingleton {                                  \
    Q_GADGET                                                   \
    QML_FOREIGN(tarvane::globals::Type)                        \
    QML_NAMED_ELEMENT(Type)                                    \
    QML_SINGLETON                                              \
   public:                                                     \
    static Type* create(QQmlEngine*, QJSEngine*) { return new Type; } \
  };
// An item QML creates, under its own name.
#define TV_QML_ITEM(Type)                 \
  struct Type##QmlElement {               \
    Q_GADGET                              \
    QML_FOREIGN(tarvane::globals::Type)   \
    QML_NAMED_ELEMENT(Type)               \
  };
// A record's value type, under `name`.
#define TV_QML_RECORD(Type, name)                     \
  struct Type##QmlValue {                             \
    Q_GADGET                                          \
    QML_FOREIGN(tarvane::globals::records::Type)      \
    QML_VALUE_TYPE(name)                              \
  };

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
TV_QML_MADE_SINGLETON(CropMath)
TV_QML_MADE_SINGLETON(PointerTravel)
TV_QML_MADE_SINGLETON(SpeedChoices)
TV_QML_MADE_SINGLETON(TextStyleEdits)

// The items the editor's QML creates.
TV_QML_ITEM(ClipWindowModel)
TV_QML_ITEM(ComboBoxItem)
TV_QML_ITEM(FrameView)
TV_QML_ITEM(LaneClipBoxes)
TV_QML_ITEM(StripTiles)

// The value types of the records the editor's panels show.
TV_QML_RECORD(PromptLayout, promptLayout)
TV_QML_RECORD(EffectParamRow, effectParamRow)
TV_QML_RECORD(EffectRow, effectRow)
TV_QML_RECORD(KeyframeRow, keyframeRow)
TV_QML_RECORD(ClipGhost, clipGhost)
TV_QML_RECORD(ClipMove, clipMove)
TV_QML_RECORD(DragPlacement, dragPlacement)
TV_QML_RECORD(DropPlacement, dropPlacement)
TV_QML_RECORD(GroupPlacement, groupPlacement)
TV_QML_RECORD(RulerTick, rulerTick)
TV_QML_RECORD(SnapResult, snapResult)
TV_QML_RECORD(TrimPlacement, trimPlacement)
TV_QML_RECORD(MarkerRow, markerRow)
TV_QML_RECORD(MediaRow, mediaRow)
TV_QML_RECORD(TrackRow, trackRow)
TV_QML_RECORD(TransitionRow, transitionRow)
TV_QML_RECORD(KeyframeStatus, keyframeStatus)
TV_QML_RECORD(SampledAudio, sampledAudio)
TV_QML_RECORD(SampledTransform, sampledTransform)
TV_QML_RECORD(SelectionOverlay, selectionOverlay)
TV_QML_RECORD(ViewerTransform, viewerTransform)

}  // namespace tarvane::globals
