// ClipWindowModel: the clips of a track near the lanes' visible range.

#include "globals/clip_window_model.hpp"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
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
    : RecordListModel(records::ClipInfo::staticMetaObject, parent) {
  turn_.setSingleShot(true);
  turn_.setInterval(1);
  connect(&turn_, &QTimer::timeout, this, [this] {
    if (pending_ && !hold_) apply(true);
  });
}

void ClipWindowModel::set_source(QAbstractItemModel* source) {
  auto* model = qobject_cast<RecordListModel*>(source);
  if (model == source_.data() && model == source) return;
  QObject::disconnect(source_connection_);
  source_ = model;
  if (model != nullptr)
    source_connection_ =
        connect(model, &RecordListModel::assigned, this, &ClipWindowModel::source_rows_changed);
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
  // A new scale can make clips narrow or wide: the rows follow it even
  // where the range stays.
  const bool rescaled = px_per_frame_ != rows_px_per_frame_;
  const double visible_first = viewable ? -scroll_x_ / px_per_frame_ : 0;
  const double visible_end = viewable ? (viewport_width_ - scroll_x_) / px_per_frame_ : 0;
  // What was in view before this change, and is now.
  const double seen_first = std::exchange(visible_first_, visible_first);
  const double seen_end = std::exchange(visible_end_, visible_end);
  const bool moved = seen_first != visible_first || seen_end != visible_end;
  double first = 0;
  double end = 0;
  if (viewable) {
    const double margin = viewport_width_ / px_per_frame_;
    const bool inside = has_range_ && first_frame_ <= visible_first && visible_end <= end_frame_ &&
                        end_frame_ - first_frame_ <= visible_end - visible_first + 4 * margin;
    if (inside && !fresh && !rescaled) {
      if (moved) view_changed();
      return;
    }
    if (inside) {
      first = first_frame_;
      end = end_frame_;
    } else {
      first = visible_first - margin;
      end = visible_end + margin;
    }
  }
  // A zoom of a lane already shown (and what follows it until it is all
  // shown) makes its elements a few at a time.
  const bool paced = pending_ || (rescaled && has_range_);
  has_range_ = viewable;
  first_frame_ = first;
  end_frame_ = end;
  rows_px_per_frame_ = px_per_frame_;

  const auto count = static_cast<qsizetype>(rows_of_source_.size());
  qsizetype from = count;
  qsizetype to = count;
  if (viewable) std::tie(from, to) = rows_between(first, end);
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
  const auto overlaps = [first, end](const ui::ClipInfo* clip) {
    return clip != nullptr && clip->start < end && clip->start + clip->duration > first;
  };
  int narrow = 0;
  for (qsizetype i = from; i < to && narrow <= kNarrowElements; ++i) {
    const ui::ClipInfo* clip = clip_of(rows_of_source_.at(i));
    if (overlaps(clip) && is_narrow(*clip)) ++narrow;
  }
  together_ = narrow > kNarrowElements;
  target_.clear();
  target_.reserve(to - from + 1);
  if (pinned_at >= 0 && pinned_at < from) target_.push_back(rows_of_source_.at(pinned_at));
  for (qsizetype i = from; i < to; ++i) {
    const ui::ClipInfo* clip = clip_of(rows_of_source_.at(i));
    const bool own = overlaps(clip) && !(together_ && is_narrow(*clip));
    if (own || i == pinned_at) target_.push_back(rows_of_source_.at(i));
  }
  if (pinned_at >= to) target_.push_back(rows_of_source_.at(pinned_at));

  if (paced) {
    // The elements that come into view keep their parts back until their
    // turn.
    const auto in = [](const ui::ClipInfo& clip, double f, double e) {
      return clip.start + clip.duration >= f && clip.start <= e;
    };
    for (const QVariant& row : rows()) {
      const ui::ClipInfo* clip = clip_of(row);
      if (clip != nullptr && in(*clip, visible_first, visible_end) &&
          !in(*clip, seen_first, seen_end))
        parts_waiting_.insert(clip->id);
    }
  }
  apply(paced);
}

void ClipWindowModel::apply(bool paced) {
  std::unordered_set<std::string> shown;
  for (const QVariant& row : rows())
    if (const ui::ClipInfo* clip = clip_of(row)) shown.insert(clip->id);
  std::unordered_set<std::string> allowed;
  std::unordered_set<std::string> targets;
  const auto in_view = [this](const ui::ClipInfo& clip) {
    return clip.start + clip.duration >= visible_first_ && clip.start <= visible_end_;
  };
  if (paced) {
    // In view first: a new element there costs its parts too.
    int budget = kChangesPerTurn;
    const std::string pinned = pinned_.toStdString();
    for (const int pass : {0, 1, 2}) {
      for (const QVariant& row : target_) {
        const ui::ClipInfo* clip = clip_of(row);
        if (clip == nullptr) continue;
        if (pass == 0) targets.insert(clip->id);
        const bool fresh = !shown.contains(clip->id);
        if (pass == 0 && fresh && (clip->id == pinned || (in_view(*clip) && budget >= 2))) {
          allowed.insert(clip->id);
          budget -= clip->id == pinned ? 0 : 2;
        } else if (pass == 1 && !fresh && parts_waiting_.contains(clip->id) && budget >= 1) {
          parts_waiting_.erase(clip->id);
          budget -= 1;
        } else if (pass == 2 && fresh && !in_view(*clip) && !allowed.contains(clip->id) &&
                   budget >= 1) {
          allowed.insert(clip->id);
          budget -= 1;
        }
      }
    }
    // Parts wait only for elements that stay.
    std::erase_if(parts_waiting_, [&](const std::string& id) { return !targets.contains(id); });
  } else {
    parts_waiting_.clear();
  }
  QVariantList next;
  next.reserve(target_.size());
  waiting_.clear();
  for (const QVariant& row : target_) {
    const ui::ClipInfo* clip = clip_of(row);
    if (!paced || clip == nullptr || shown.contains(clip->id) || allowed.contains(clip->id))
      next.push_back(row);
    else
      waiting_.insert(clip->id);
  }
  assign(next);
  pending_ = !waiting_.empty() || !parts_waiting_.empty();
  view_changed();
  emit drawn_togetherChanged();
  // A timer, not a posted call: the window draws and takes input between
  // two turns.
  if (pending_ && !turn_.isActive()) turn_.start();
}

void ClipWindowModel::view_changed() {
  ++view_revision_;
  emit view_revisionChanged();
}

bool ClipWindowModel::in_view(int start, int duration, const QString& id, int /*revision*/) const {
  const bool overlaps = start + duration >= visible_first_ && start <= visible_end_;
  return overlaps && (parts_waiting_.empty() || !parts_waiting_.contains(id.toStdString()));
}

std::pair<qsizetype, qsizetype> ClipWindowModel::rows_between(double first, double end) const {
  // The first row whose reach passes the range's start, up to the first
  // row that starts at or after its end.
  const qsizetype from =
      std::upper_bound(reach_.begin(), reach_.end(), first,
                       [](double f, std::int64_t r) { return f < static_cast<double>(r); }) -
      reach_.begin();
  const qsizetype to =
      std::lower_bound(starts_.begin(), starts_.end(), end,
                       [](std::int64_t s, double e) { return static_cast<double>(s) < e; }) -
      starts_.begin();
  return {from, std::max(to, from)};
}

bool ClipWindowModel::is_narrow(const ui::ClipInfo& clip) const {
  return static_cast<double>(clip.duration) * rows_px_per_frame_ < kOwnElementWidth;
}

int ClipWindowModel::index_of(const QString& id) const {
  const std::string wanted = id.toStdString();
  const QVariantList shown = rows();
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const ui::ClipInfo* clip = clip_of(shown.at(i));
    if (clip != nullptr && clip->id == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::vector<const ui::ClipInfo*> ClipWindowModel::drawn_together(double first, double end) const {
  std::vector<const ui::ClipInfo*> out;
  if ((!together_ && waiting_.empty()) || !(end > first)) return out;
  const auto [from, to] = rows_between(first, end);
  const std::string pinned = pinned_.toStdString();
  for (auto i = from; i < to; ++i) {
    const ui::ClipInfo* clip = clip_of(rows_of_source_.at(i));
    if (clip == nullptr || clip->id == pinned) continue;
    if (!(together_ && is_narrow(*clip)) && !waiting_.contains(clip->id)) continue;
    if (clip->start < end && clip->start + clip->duration > first) out.push_back(clip);
  }
  return out;
}

}  // namespace tarvane::globals
