// ClipWindowModel: the clips of a track near the lanes' visible range.

#include "globals/clip_window_model.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "globals/records/clip_records.hpp"

namespace tarvane::globals {
namespace {

const ui::ClipInfo* clip_of(const QVariant& row) {
  if (row.metaType().metaObject() != &records::ClipInfo::staticMetaObject) return nullptr;
  return static_cast<const records::ClipInfo*>(row.constData());
}

}  // namespace

ClipWindowModel::ClipWindowModel(QObject* parent)
    : RecordListModel(records::ClipInfo::staticMetaObject, parent) {}

void ClipWindowModel::set_source(QAbstractItemModel* source) {
  auto* model = qobject_cast<RecordListModel*>(source);
  if (model == source_.data() && model == source) return;
  QObject::disconnect(source_connection_);
  source_ = model;
  if (model != nullptr)
    source_connection_ = connect(model, &RecordListModel::assigned, this, &ClipWindowModel::source_rows_changed);
  source_rows_changed();
  emit sourceChanged();
}

void ClipWindowModel::set_px_per_frame(double value) {
  if (value == px_per_frame_) return;
  px_per_frame_ = value;
  update(false);
  emit px_per_frameChanged();
}

void ClipWindowModel::set_scroll_x(double value) {
  if (value == scroll_x_) return;
  scroll_x_ = value;
  update(false);
  emit scroll_xChanged();
}

void ClipWindowModel::set_viewport_width(double value) {
  if (value == viewport_width_) return;
  viewport_width_ = value;
  update(false);
  emit viewport_widthChanged();
}

void ClipWindowModel::set_pinned(const QString& id) {
  if (id == pinned_) return;
  pinned_ = id;
  update(true);
  emit pinnedChanged();
}

void ClipWindowModel::set_hold(bool hold) {
  if (hold == hold_) return;
  hold_ = hold;
  if (!hold_ && held_update_) {
    held_update_ = false;
    update(std::exchange(held_fresh_, false));
  }
  emit holdChanged();
}

void ClipWindowModel::source_rows_changed() {
  rows_of_source_ = source_ != nullptr ? source_->rows() : QVariantList();
  starts_.clear();
  reach_.clear();
  starts_.reserve(static_cast<std::size_t>(rows_of_source_.size()));
  reach_.reserve(static_cast<std::size_t>(rows_of_source_.size()));
  std::int64_t reach = std::numeric_limits<std::int64_t>::min();
  for (const QVariant& row : rows_of_source_) {
    const ui::ClipInfo* clip = clip_of(row);
    const std::int64_t start = clip != nullptr ? clip->start : 0;
    const std::int64_t end = clip != nullptr ? start + std::max(clip->duration, 0) : start;
    // Kept ascending even for rows out of order, so the searches stay valid;
    // such rows are still tested one by one below.
    starts_.push_back(starts_.empty() ? start : std::max(start, starts_.back()));
    reach = std::max(reach, end);
    reach_.push_back(reach);
  }
  update(true);
}

void ClipWindowModel::update(bool fresh) {
  if (hold_) {
    held_update_ = true;
    held_fresh_ = held_fresh_ || fresh;
    return;
  }
  const bool viewable = px_per_frame_ > 0 && std::isfinite(px_per_frame_) && viewport_width_ > 0 &&
                        std::isfinite(viewport_width_) && std::isfinite(scroll_x_);
  double first = 0;
  double end = 0;
  if (viewable) {
    const double visible_first = -scroll_x_ / px_per_frame_;
    const double visible_end = (viewport_width_ - scroll_x_) / px_per_frame_;
    const double margin = viewport_width_ / px_per_frame_;
    const bool inside = has_range_ && first_frame_ <= visible_first && visible_end <= end_frame_ &&
                        end_frame_ - first_frame_ <= visible_end - visible_first + 4 * margin;
    if (inside && !fresh) return;
    if (inside) {
      first = first_frame_;
      end = end_frame_;
    } else {
      first = visible_first - margin;
      end = visible_end + margin;
    }
  }
  has_range_ = viewable;
  first_frame_ = first;
  end_frame_ = end;

  QVariantList shown;
  const auto count = static_cast<qsizetype>(rows_of_source_.size());
  qsizetype from = count;
  qsizetype to = count;
  if (viewable) {
    // The first row whose reach passes the range's start, up to the first
    // row that starts at or after its end.
    from = std::upper_bound(reach_.begin(), reach_.end(), first,
                            [](double f, std::int64_t r) { return f < static_cast<double>(r); }) -
           reach_.begin();
    to = std::lower_bound(starts_.begin(), starts_.end(), end,
                          [](std::int64_t s, double e) { return static_cast<double>(s) < e; }) -
         starts_.begin();
    to = std::max(to, from);
  }
  qsizetype pinned_at = -1;
  if (!pinned_.isEmpty()) {
    const std::string id = pinned_.toStdString();
    for (qsizetype i = 0; i < count; ++i) {
      const ui::ClipInfo* clip = clip_of(rows_of_source_.at(i));
      if (clip != nullptr && clip->id == id) {
        pinned_at = i;
        break;
      }
    }
  }
  shown.reserve(to - from + 1);
  if (pinned_at >= 0 && pinned_at < from) shown.push_back(rows_of_source_.at(pinned_at));
  for (qsizetype i = from; i < to; ++i) {
    const ui::ClipInfo* clip = clip_of(rows_of_source_.at(i));
    const bool overlaps = clip != nullptr && clip->start < end && clip->start + clip->duration > first;
    if (overlaps || i == pinned_at) shown.push_back(rows_of_source_.at(i));
  }
  if (pinned_at >= to) shown.push_back(rows_of_source_.at(pinned_at));
  assign(shown);
}

}  // namespace tarvane::globals
