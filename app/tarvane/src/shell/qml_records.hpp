#pragma once
// Conversion between the user interface's records (the gadgets of
// globals/records) and the plain records of the shell's pure helpers. Model
// fields are read row by row; rows of another type read as empty records.

#include <QStringList>
#include <QVariantList>
#include <string>
#include <vector>

#include "globals/records/edit_records.hpp"
#include "globals/records/project_records.hpp"
#include "globals/records/sample_records.hpp"
#include "globals/records/viewer_records.hpp"
#include "logic/ui_records.hpp"

namespace tarvane::shell::qml {

namespace rec = globals::records;

[[nodiscard]] TimelineView to_timeline(const rec::TimelineView& timeline);
[[nodiscard]] ClipInfo to_clip(const rec::ClipInfo& clip);
[[nodiscard]] TransformEdit to_transform_edit(const rec::TransformEdit& edit);
[[nodiscard]] std::vector<std::string> to_ids(const QStringList& ids);

[[nodiscard]] rec::ClipInfo from(const ClipInfo& clip);
[[nodiscard]] rec::ClipSelection from(const ClipSelection& selection);
[[nodiscard]] rec::ClipGhost from(const ClipGhost& ghost);
[[nodiscard]] QVariantList from(const std::vector<ClipGhost>& ghosts);
[[nodiscard]] rec::SnapResult from(const SnapResult& result);
[[nodiscard]] rec::DragPlacement from(const DragPlacement& placement);
[[nodiscard]] rec::DropPlacement from(const DropPlacement& placement);
[[nodiscard]] rec::TrimPlacement from(const TrimPlacement& placement);
[[nodiscard]] rec::GroupPlacement from(const GroupPlacement& placement);
[[nodiscard]] rec::ViewerTransform from(const ViewerTransform& view);
[[nodiscard]] rec::TransformEdit from(const TransformEdit& edit);
[[nodiscard]] rec::SelectionOverlay from(const SelectionOverlay& overlay);
[[nodiscard]] rec::ResolvedClip from(const ResolvedClip& resolved);
[[nodiscard]] rec::KeyframeStatus from(const KeyframeStatus& status);
[[nodiscard]] rec::SampledAudio from(const SampledAudio& audio);
[[nodiscard]] rec::SampledTransform from(const SampledTransform& sample);
[[nodiscard]] rec::RulerTick from(const RulerTick& tick);

}  // namespace tarvane::shell::qml
