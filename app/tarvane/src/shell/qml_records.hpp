#pragma once
// Conversion between the user interface's records (QVariantMap with the
// field names of logic/ui_records.hpp, as the projection writes them) and the
// plain records of the pure helpers. Missing or mistyped fields read as the
// field's zero value, so a half-filled record never fails.

#include <QColor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "logic/ui_records.hpp"

namespace tarvane::shell::qml {

[[nodiscard]] TimelineView to_timeline(const QVariantMap& map);
[[nodiscard]] ClipInfo to_clip(const QVariantMap& map);
[[nodiscard]] TransformEdit to_transform_edit(const QVariantMap& map);
[[nodiscard]] std::vector<std::string> to_ids(const QStringList& ids);

[[nodiscard]] QVariantMap from(const ClipInfo& clip);
[[nodiscard]] QVariantMap from(const ClipSelection& selection);
[[nodiscard]] QVariantMap from(const ClipGhost& ghost);
[[nodiscard]] QVariantList from(const std::vector<ClipGhost>& ghosts);
[[nodiscard]] QVariantMap from(const SnapResult& result);
[[nodiscard]] QVariantMap from(const DragPlacement& placement);
[[nodiscard]] QVariantMap from(const DropPlacement& placement);
[[nodiscard]] QVariantMap from(const TrimPlacement& placement);
[[nodiscard]] QVariantMap from(const GroupPlacement& placement);
[[nodiscard]] QVariantMap from(const ViewerTransform& view);
[[nodiscard]] QVariantMap from(const TransformEdit& edit);
[[nodiscard]] QVariantMap from(const SelectionOverlay& overlay);
[[nodiscard]] QVariantMap from(const ResolvedClip& resolved);

}  // namespace tarvane::shell::qml
