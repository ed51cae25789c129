// ClipWindowModel: the clips of a track near the lanes' visible range.

#include "globals/clip_window_model.hpp"

#include <QElapsedTimer>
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

// Whether `a` and `b` are one list shared, not two lists that may be equal:
// told without a look at their ids.
bool same_list(const QStringList& a, const QStringList& b) {
  return a.size() == b.size() && a.constData() == b.constData();
}

// The fields of two clip rows that differ, by their place in the record's
// field list, which is the order of the value type's properties (its roles).
#define TV_CHANGED_FIELD(kind, name, ...) \
  if (!(a->name == b->name)) fields.push_back(at);  \
  ++at;
#define TV_CHANGED_ALIAS(kind, name, qml_name, ...) TV_CHANGED_FIELD(kind, name)
bool changed_clip_fields(const QVariant& was, const QVariant& now, QList<int>& fields) {
  const ui::ClipInfo* a = clip_of(was);
  const ui::ClipInfo* b = clip_of(now);
  if (a == nullptr || b == nullptr) return false;
  int at = 0;
  TV_RECORD_ClipInfo(TV_CHANGED_FIELD, TV_CHANGED_ALIAS)
  return true;
}
#undef TV_CHANGED_FIELD
#undef TV_CHANGED_ALIAS

// The names of the record's fields in that order, as QML names them.
#define TV_FIELD_NAME(kind, name, ...) QStringLiteral(#name),
#define TV_ALIAS_NAME(kind, name, qml_name, ...) QStringLiteral(#qml_name),
QStringList clip_field_names() { return {TV_RECORD_ClipInfo(TV_FIELD_NAME, TV_ALIAS_NAME)}; }
#undef TV_FIELD_NAME
#undef TV_ALIAS_NAME

}  // namespace

// The turns of the paced changes of every lane: one timer, and one budget
// of changes and time per turn shared by the lanes in the order they came.
// A timer, not a posted call: the window draws and takes input between two
// turns.
class ClipWindowTurns {
 public:
  // The lanes live on the user interface's thread; the turns are never
  // freed, so no timer outlives its event loop's end.
  static ClipWindowTurns& of_ui_thread() {
    static auto* turns = new ClipWindowTurns;
    return *turns;
  }
  void want(ClipWindowModel* model) {
    if (std::find(models_.begin(), models_.end(), model) == models_.end())
      models_.emplace_back(model);
    if (!timer_.isActive()) timer_.start();
  }
  // Whether the turn affords a change that counts `cost`; the first change
  // of a turn always does.
  bool affords(int cost) {
    if (changes_ == 0) return true;
    return changes_ + cost <= kChangesPerTurn && clock_.elapsed() < kTurnMilliseconds;
  }
  void spend(int cost) { changes_ += cost; }

 private:
  ClipWindowTurns() {
    timer_.setSingleShot(true);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { run(); });
  }
  void run() {
    clock_.start();
    changes_ = 0;
    std::vector<QPointer<ClipWindowModel>> models;
    models.swap(models_);
    std::erase_if(models, [](const QPointer<ClipWindowModel>& m) { return m.isNull(); });
    std::size_t i = 0;
    for (; i < models.size() && (changes_ == 0 || affords(1)); ++i) models[i]->take_turn();
    // The lanes not reached come first next time, then those still pending.
    std::vector<QPointer<ClipWindowModel>> next(models.begin() + static_cast<std::ptrdiff_t>(i),
                                                models.end());
    for (std::size_t j = 0; j < i; ++j)
      if (!models[j].isNull() && models[j]->pending_) next.push_back(models[j]);
    for (const auto& m : models_)
      if (std::find(next.begin(), next.end(), m) == next.end()) next.push_back(m);
    models_.swap(next);
    if (!models_.empty() && !timer_.isActive()) timer_.start();
  }

  QTimer timer_;
  QElapsedTimer clock_;
  int changes_ = 0;
  std::vector<QPointer<ClipWindowModel>> models_;
};

ClipWindowModel::ClipWindowModel(QObject* parent)
    : RecordListModel(records::ClipInfo::staticMetaObject, parent) {
  const QList<int> roles = RecordListModel::roleNames().keys();
  lane_view_role_ =
      (roles.isEmpty() ? Qt::UserRole : *std::max_element(roles.begin(), roles.end())) + 1;
  parked_role_ = lane_view_role_ + 1;
  in_view_role_ = lane_view_role_ + 2;
  keeps_parts_role_ = lane_view_role_ + 3;
  // A ripple then wakes only what reads a rippled clip's start. (The roles
  // are the record's fields, in its order; should they ever not be, every
  // changed row tells all its roles.)
  if (fields() == clip_field_names()) tell_changed_fields(&changed_clip_fields);
}

QHash<int, QByteArray> ClipWindowModel::roleNames() const {
  QHash<int, QByteArray> names = RecordListModel::roleNames();
  names.insert(lane_view_role_, "lane_view");
  names.insert(parked_role_, "parked");
  names.insert(in_view_role_, "in_view");
  names.insert(keeps_parts_role_, "keeps_parts");
  return names;
}

QVariant ClipWindowModel::data(const QModelIndex& index, int role) const {
  if (role < lane_view_role_ || role > keeps_parts_role_) return RecordListModel::data(index, role);
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const ui::ClipInfo* clip = clip_of(rows().at(index.row()));
  if (clip == nullptr) return {};
  // What the element read, role by role: a change is told to it against that.
  const auto [told, fresh] = told_.try_emplace(clip->id, view_of(*clip));
  RowView& read = told->second;
  const RowView now = view_of(*clip, &read);
  if (role == lane_view_role_) {
    read.px_per_frame = now.px_per_frame;
    read.first_column = now.first_column;
    read.last_column = now.last_column;
    return QVariantMap{{QStringLiteral("px_per_frame"), now.px_per_frame},
                       {QStringLiteral("first_column"), now.first_column},
                       {QStringLiteral("last_column"), now.last_column}};
  }
  if (role == parked_role_) return read.parked = now.parked;
  if (role == in_view_role_) return read.in_view = now.in_view;
  return read.keeps_parts = now.keeps_parts;
}

bool ClipWindowModel::in_visible(const ui::ClipInfo& clip) const {
  return clip.start + clip.duration >= visible_first_ && clip.start <= visible_end_;
}

ClipWindowModel::RowView ClipWindowModel::view_of(const ui::ClipInfo& clip,
                                                  const RowView* told) const {
  const auto parked = parked_.find(clip.id);
  // A parked element stays as it is, out of sight.
  if (parked != parked_.end() && told != nullptr) {
    RowView view = *told;
    view.parked = true;
    return view;
  }
  const Shown shown = parked != parked_.end()
                          ? parked->second
                          : Shown{rows_px_per_frame_, rows_scroll_x_, rows_viewport_width_};
  // The 256-px column under a view x, as the clip's element counts them.
  const double clip_x = static_cast<double>(clip.start) * shown.px_per_frame;
  const auto column = [clip_x](double x) {
    const double c = std::floor((x - clip_x) / 256);
    return std::isfinite(c)
               ? static_cast<int>(std::clamp<double>(c, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()))
               : 0;
  };
  RowView view;
  view.px_per_frame = shown.px_per_frame;
  view.first_column = column(-shown.scroll_x);
  view.last_column = column(shown.viewport_width - shown.scroll_x);
  view.parked = parked != parked_.end();
  // Any of the clip in the view, as the rows last followed it (a held zoom
  // waits), unless it came into view by a view change and its turn has yet
  // to come; and its parts kept from the start of a held zoom until its
  // turn.
  view.keeps_parts = view.parked || (!parts_kept_.empty() && parts_kept_.contains(clip.id));
  view.in_view = in_visible(clip) && (parts_waiting_.empty() || !parts_waiting_.contains(clip.id));
  return view;
}

void ClipWindowModel::park_out_of_view(bool park, const Shown& was) {
  const std::string pinned = pinned_.toStdString();
  for (const QVariant& row : rows()) {
    const ui::ClipInfo* clip = clip_of(row);
    if (clip == nullptr) continue;
    if (in_visible(*clip) || clip->id == pinned)
      unpark(clip->id);
    else if (park)
      parked_.try_emplace(clip->id, was);
  }
}

void ClipWindowModel::take_turn() {
  if (pending_ && !hold_ && !source_changing_) apply(true, true, false);
}

void ClipWindowModel::set_source(QAbstractItemModel* source) {
  auto* model = qobject_cast<RecordListModel*>(source);
  if (model == source_.data() && model == source) return;
  QObject::disconnect(source_connection_);
  source_ = model;
  QObject::disconnect(source_changing_connection_);
  if (model != nullptr) {
    source_connection_ =
        connect(model, &RecordListModel::assigned, this, &ClipWindowModel::source_rows_changed);
    source_changing_connection_ =
        connect(model, &RecordListModel::assigning, this, &ClipWindowModel::source_rows_changing);
  }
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
  if (hold_ && has_range_) {
    // The elements shown keep their parts through the zoom: they are told
    // so with the new view, before it.
    for (const QVariant& row : rows())
      if (const ui::ClipInfo* clip = clip_of(row)) parts_kept_.insert(clip->id);
  }
  if (!hold_ && held_update_) {
    held_update_ = false;
    update(std::exchange(held_fresh_, false));
  }
  // A hold with no change of the rows still hands the parts back a few at
  // a time.
  if (!hold_ && !parts_kept_.empty() && !pending_) {
    pending_ = true;
    ClipWindowTurns::of_ui_thread().want(this);
  }
  emit holdChanged();
}

void ClipWindowModel::source_rows_changing() {
  // The source's rows are then its own alone: a row it moves in place is
  // not copied. Until they come back, the rows shown wait.
  source_changing_ = true;
  rows_of_source_ = QVariantList();
  starts_.clear();
  reach_.clear();
}

void ClipWindowModel::source_rows_changed() {
  source_changing_ = false;
  if (!hold_) {
    held_update_ = false;
    held_fresh_ = false;
  }
  rows_of_source_ = source_ != nullptr ? source_->rows() : QVariantList();
  starts_.clear();
  reach_.clear();
  // The index holds while the source holds the very list of ids it was made
  // from (a ripple or a trim moves the clips, not their order): a long
  // track's is then neither freed nor made again for the rows that come
  // into the range.
  const std::optional<QStringList>* ids = source_ != nullptr ? &source_->ids() : nullptr;
  if (ids == nullptr || !ids->has_value() || !indexed_ids_ || !same_list(**ids, *indexed_ids_))
    indexed_ = false;
  starts_.reserve(static_cast<std::size_t>(rows_of_source_.size()));
  reach_.reserve(static_cast<std::size_t>(rows_of_source_.size()));
  std::int64_t reach = std::numeric_limits<std::int64_t>::min();
  for (const QVariant& row : std::as_const(rows_of_source_)) {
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
  if (hold_ || source_changing_) {
    held_update_ = true;
    held_fresh_ = held_fresh_ || fresh;
    return;
  }
  const Shown was{rows_px_per_frame_, rows_scroll_x_, rows_viewport_width_};
  rows_scroll_x_ = scroll_x_;
  rows_viewport_width_ = viewport_width_;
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
      park_out_of_view(zooming_ && pending_, was);
      view_changed();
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
  // A change of the view of a lane already shown (and what follows it
  // until it is all shown) changes its elements a few at a time.
  const bool paced = pending_ || (has_range_ && viewable && (rescaled || moved));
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
    pinned_at = source_row(pinned_.toStdString());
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
  target_index_.clear();
  target_.reserve(to - from + 1);
  target_index_.reserve(static_cast<std::size_t>(to - from + 1));
  const auto add = [this](qsizetype i) {
    target_.push_back(rows_of_source_.at(i));
    target_index_.push_back(i);
  };
  if (pinned_at >= 0 && pinned_at < from) add(pinned_at);
  for (qsizetype i = from; i < to; ++i) {
    const ui::ClipInfo* clip = clip_of(rows_of_source_.at(i));
    const bool own = overlaps(clip) && !(together_ && is_narrow(*clip));
    if (own || i == pinned_at) add(i);
  }
  if (pinned_at >= to) add(pinned_at);

  if (paced) {
    // The elements that come into view keep their parts back until their
    // turn.
    const auto in = [](const ui::ClipInfo& clip, double f, double e) {
      return clip.start + clip.duration >= f && clip.start <= e;
    };
    for (const QVariant& row : rows()) {
      const ui::ClipInfo* clip = clip_of(row);
      if (clip == nullptr) continue;
      if (in(*clip, visible_first, visible_end) && !in(*clip, seen_first, seen_end))
        parts_waiting_.insert(clip->id);
    }
  }
  // A scroll while a zoom's changes still come is part of that zoom: its
  // rows come and go over the turns as the zoom's do.
  zooming_ = paced && (zooming_ || rescaled);
  park_out_of_view(zooming_, was);
  apply(paced, false, !zooming_);
}

void ClipWindowModel::apply(bool paced, bool turn, bool rows_at_once) {
  std::unordered_set<std::string> shown;
  for (const QVariant& row : rows())
    if (const ui::ClipInfo* clip = clip_of(row)) shown.insert(clip->id);
  std::unordered_set<std::string> targets;
  for (const QVariant& row : target_)
    if (const ui::ClipInfo* clip = clip_of(row)) targets.insert(clip->id);
  waiting_.clear();
  leaving_.clear();
  if (!paced) {
    parts_waiting_.clear();
    parts_kept_.clear();
    parked_.clear();
    show();
    pending_ = false;
    zooming_ = false;
    view_changed();
    emit drawn_togetherChanged();
    return;
  }
  const auto in_view = [this](const ui::ClipInfo& clip) {
    return clip.start + clip.duration >= visible_first_ && clip.start <= visible_end_;
  };
  const std::string pinned = pinned_.toStdString();
  for (const std::string& id : targets) {
    if (shown.contains(id) || id == pinned) continue;
    if (!rows_at_once) {
      waiting_.insert(id);
      continue;
    }
    // Made now, bare: its parts come at its turn.
    const ui::ClipInfo* clip = clip_of(rows_of_source_.at(source_row(id)));
    if (clip != nullptr && in_view(*clip)) parts_waiting_.insert(id);
  }
  // A row out of the range stays until its turn, out of sight, unless the
  // lane now draws its clip (a narrow clip drawn together) or the clip left
  // the track.
  for (const std::string& id : shown) {
    if (rows_at_once) break;
    if (targets.contains(id)) continue;
    const qsizetype at = source_row(id);
    if (at < 0) continue;
    const ui::ClipInfo* clip = clip_of(rows_of_source_.at(at));
    if (clip != nullptr && !in_view(*clip) && !(together_ && is_narrow(*clip))) leaving_.insert(id);
  }
  // Parts come only to elements that stay.
  std::erase_if(parts_waiting_, [&](const std::string& id) { return !targets.contains(id); });
  // An element keeps its parts until its turn, or until it goes.
  std::erase_if(parts_kept_, [&](const std::string& id) {
    return !targets.contains(id) && !leaving_.contains(id);
  });
  show();

  if (turn) {
    ClipWindowTurns& turns = ClipWindowTurns::of_ui_thread();
    const auto affords = [&turns](int cost) { return turns.affords(cost); };
    // The ids of `set` in the order of the rows to show, so the turns go
    // along the view.
    const auto in_order = [this](const std::unordered_set<std::string>& set, bool viewed,
                                 const auto& view_test) {
      std::vector<std::string> out;
      for (const QVariant& row : target_) {
        const ui::ClipInfo* clip = clip_of(row);
        if (clip != nullptr && set.contains(clip->id) && view_test(*clip) == viewed)
          out.push_back(clip->id);
      }
      return out;
    };
    bool done = false;
    // New elements in view first: each brings its parts.
    for (const std::string& id : in_order(waiting_, true, in_view)) {
      if (!affords(2)) {
        done = true;
        break;
      }
      waiting_.erase(id);
      turns.spend(2);
      show();
    }
    const auto each = [&](std::vector<std::string> ids, const auto& act) {
      for (const std::string& id : ids) {
        if (done || !affords(1)) {
          done = true;
          return;
        }
        turns.spend(1);
        act(id);
      }
    };
    const auto give_parts = [&](const std::string& id) {
      parts_waiting_.erase(id);
      parts_kept_.erase(id);
      unpark(id);
      view_changed();
    };
    each(in_order(parts_waiting_, true, in_view), give_parts);
    each(in_order(parts_kept_, true, in_view), give_parts);
    each(std::vector<std::string>(leaving_.begin(), leaving_.end()), [&](const std::string& id) {
      leaving_.erase(id);
      parts_kept_.erase(id);
      unpark(id);
      show();
    });
    // Out of view, an element that waits follows the view at its turn.
    std::unordered_set<std::string> waits = parts_kept_;
    for (const auto& [id, shown_at] : parked_) waits.insert(id);
    each(in_order(waits, false, in_view), give_parts);
    each(in_order(waiting_, false, in_view), [&](const std::string& id) {
      waiting_.erase(id);
      show();
    });
  }
  pending_ = !waiting_.empty() || !parts_waiting_.empty() || !leaving_.empty() ||
             !parts_kept_.empty() || !parked_.empty();
  zooming_ = zooming_ && pending_;
  view_changed();
  emit drawn_togetherChanged();
  if (pending_) ClipWindowTurns::of_ui_thread().want(this);
}

void ClipWindowModel::show() {
  std::vector<std::pair<qsizetype, QVariant>> rows;
  rows.reserve(target_.size() + leaving_.size());
  for (qsizetype i = 0; i < target_.size(); ++i) {
    const ui::ClipInfo* clip = clip_of(target_.at(i));
    if (clip == nullptr || !waiting_.contains(clip->id))
      rows.emplace_back(target_index_[static_cast<std::size_t>(i)], target_.at(i));
  }
  for (const std::string& id : leaving_) {
    const qsizetype at = source_row(id);
    rows.emplace_back(at, rows_of_source_.at(at));
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  QVariantList next;
  next.reserve(static_cast<qsizetype>(rows.size()));
  for (auto& [at, row] : rows) next.push_back(std::move(row));
  assign(next);
}

void ClipWindowModel::view_changed() {
  const QVariantList shown = rows();
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const ui::ClipInfo* clip = clip_of(shown.at(i));
    if (clip == nullptr) continue;
    // A row whose element read nothing yet reads the answer of the moment.
    const auto told = told_.find(clip->id);
    if (told == told_.end()) continue;
    const RowView now = view_of(*clip, &told->second);
    const RowView was = std::exchange(told->second, now);
    // What spares the element work first (it keeps its parts, hides, drops
    // those out of view), then its new place and columns, then what gives
    // it work: no part is made or dropped for a view it passes through.
    QList<int> roles;
    if (now.keeps_parts && !was.keeps_parts) roles.push_back(keeps_parts_role_);
    if (now.parked && !was.parked) roles.push_back(parked_role_);
    if (!now.in_view && was.in_view) roles.push_back(in_view_role_);
    if (now.px_per_frame != was.px_per_frame || now.first_column != was.first_column ||
        now.last_column != was.last_column)
      roles.push_back(lane_view_role_);
    if (!now.parked && was.parked) roles.push_back(parked_role_);
    if (!now.keeps_parts && was.keeps_parts) roles.push_back(keeps_parts_role_);
    if (now.in_view && !was.in_view) roles.push_back(in_view_role_);
    if (roles.isEmpty()) continue;
    const QModelIndex at = index(static_cast<int>(i));
    emit dataChanged(at, at, roles);
  }
  // The ids of rows gone.
  if (told_.size() > static_cast<std::size_t>(shown.size()) ||
      parked_.size() > static_cast<std::size_t>(shown.size())) {
    std::unordered_set<std::string> ids;
    for (const QVariant& row : shown)
      if (const ui::ClipInfo* clip = clip_of(row)) ids.insert(clip->id);
    std::erase_if(told_, [&ids](const auto& entry) { return !ids.contains(entry.first); });
    std::erase_if(parked_, [&ids](const auto& entry) { return !ids.contains(entry.first); });
  }
}

qsizetype ClipWindowModel::source_row(const std::string& id) const {
  // While the source changes its rows, none is shown.
  if (source_changing_) return -1;
  if (!indexed_) {
    source_index_.clear();
    source_index_.reserve(static_cast<std::size_t>(rows_of_source_.size()));
    for (qsizetype i = 0; i < rows_of_source_.size(); ++i)
      if (const ui::ClipInfo* clip = clip_of(rows_of_source_.at(i))) source_index_.emplace(clip->id, i);
    indexed_ids_ = source_ != nullptr ? source_->ids() : std::nullopt;
    indexed_ = true;
  }
  const auto found = source_index_.find(id);
  return found != source_index_.end() ? found->second : -1;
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
