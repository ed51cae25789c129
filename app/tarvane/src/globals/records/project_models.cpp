// ProjectModels: the media, track and clip list models behind EditorState.project.

#include "globals/records/project_models.hpp"

#include <QQmlEngine>
#include <algorithm>
#include <optional>
#include <set>

namespace tarvane::globals::records {
namespace {

std::unique_ptr<RecordListModel> make_model(const QMetaObject& record) {
  auto model = std::make_unique<RecordListModel>(record);
  // QML reads these through records; they stay the editor's.
  QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
  return model;
}

// Moves `rows` into `model` and leaves them as the model's view.
template <typename G>
void show_in(RecordListModel& model, ui::ModelRows<typename G::Plain>& rows) {
  model.assign(field::ListOf<G>::to_qml(rows));
  field::ModelOf<G>::from_qml(&model, rows);
}

// Writes the clip rows `rows` into `model`, whose rows are `held` (the
// rows it was last given): a row whose id is held and whose record is equal
// is left as it is. Rows whose stamps (when both lists have them) are those
// of the held row are equal without a look; a row moved from the held row
// (`moves`, when given) is that row moved in place.
void show_clips(RecordListModel& model, const ui::BoxedRows<ui::ClipInfo>* held,
                const ui::ClipRowStamps* held_stamps, const ui::BoxedRows<ui::ClipInfo>& rows,
                const ui::ClipRowStamps* stamps, const ui::ClipRowMoves* moves) {
  const bool stamped = held != nullptr && held_stamps != nullptr && stamps != nullptr &&
                       held_stamps->size() == held->size() && stamps->size() == rows.size();
  const bool moved = stamped && moves != nullptr && moves->size() == rows.size();
  // A row moved from the held one (the clips after a ripple) starts
  // elsewhere: it differs without a look at the rest of it.
  const auto moved_from_held = [&](std::size_t i, std::size_t was) {
    const ui::ClipRowMove& move = (*moves)[i];
    return moved && move.from != 0 && move.by != 0 && move.from == (*held_stamps)[was];
  };
  const auto same_stamp = [&](std::size_t i, std::size_t was) {
    return stamped && (*stamps)[i] != 0 && (*stamps)[i] == (*held_stamps)[was];
  };
  const auto same = [&](std::size_t i, std::size_t was) {
    if (same_stamp(i, was)) return true;
    return !moved_from_held(i, was) && (*held)[was] == rows[i];
  };
  // Whether row i is of the clip of the held row `was`: a row with its
  // stamp, or moved from it, is, without a look at either id.
  const auto same_id = [&](std::size_t i, std::size_t was) {
    return same_stamp(i, was) || moved_from_held(i, was) || (*held)[was].id == rows[i].id;
  };
  if (held != nullptr && held->size() == rows.size()) {
    std::size_t i = 0;
    while (i < rows.size() && same(i, i)) ++i;
    if (i == rows.size()) return;
  }
  // The ids the model holds already are taken from it: the rows before the
  // first and after the last that differ in id from the held ones.
  const std::size_t n = rows.size();
  std::size_t head = 0;
  std::size_t tail = 0;
  const auto& known = model.ids();
  if (held != nullptr && known && static_cast<std::size_t>(known->size()) == held->size()) {
    while (head < n && head < held->size() && same_id(head, head)) ++head;
    while (tail < n - head && tail < held->size() - head &&
           same_id(n - 1 - tail, held->size() - 1 - tail))
      ++tail;
  }
  // The very ids held when none changed (a ripple, a trim): not copied one
  // by one.
  QStringList ids;
  if (head == n && known && static_cast<std::size_t>(known->size()) == n) {
    ids = *known;
  } else {
    ids.reserve(static_cast<qsizetype>(n));
    for (std::size_t i = 0; i < n; ++i) {
      if (i < head) {
        ids.push_back(known->at(static_cast<qsizetype>(i)));
      } else if (i >= n - tail) {
        ids.push_back(known->at(static_cast<qsizetype>(held->size() - (n - i))));
      } else {
        ids.push_back(QString::fromStdString(rows[i].id));
      }
    }
  }
  model.assign(
      ids,
      [&rows](qsizetype i) {
        // Copied once, into the value the row holds (fromValue would copy
        // a copy: a long track's rippled rows are most of an edit's work).
        QVariant row(QMetaType::fromType<ClipInfo>());
        static_cast<ui::ClipInfo&>(*static_cast<ClipInfo*>(row.data())) = rows[static_cast<std::size_t>(i)];
        return row;
      },
      [held, &same](qsizetype i, qsizetype was) {
        return held == nullptr || !same(static_cast<std::size_t>(i), static_cast<std::size_t>(was));
      },
      true,  // a track holds a clip once
      moved ? RecordListModel::Amend([moves, held_stamps](qsizetype i, qsizetype was, QVariant& row) {
        const ui::ClipRowMove& move = (*moves)[static_cast<std::size_t>(i)];
        if (move.from == 0 || move.from != (*held_stamps)[static_cast<std::size_t>(was)]) return false;
        // The clips after a ripple: no copy of a long track's rows.
        return ui::shift_clip_row(*static_cast<ClipInfo*>(row.data()), move.by);
      })
            : RecordListModel::Amend());
}

// The place of the track `id` in `timeline`, if it has that track.
std::optional<std::size_t> track_at(const ui::TimelineView* timeline, const std::string& id) {
  if (timeline == nullptr) return std::nullopt;
  for (std::size_t i = 0; i < timeline->tracks.size(); ++i)
    if (timeline->tracks[i].id == id) return i;
  return std::nullopt;
}

}  // namespace

ProjectModels::ProjectModels()
    : media_(make_model(MediaRow::staticMetaObject)),
      audio_media_(make_model(MediaRow::staticMetaObject)),
      tracks_(make_model(TrackRow::staticMetaObject)) {}

ProjectModels::~ProjectModels() = default;

RecordListModel* ProjectModels::clips(const std::string& track_id) const {
  const auto it = clips_.find(track_id);
  return it != clips_.end() ? it->second.get() : nullptr;
}

ProjectProjection ProjectModels::empty() const {
  ProjectProjection p;
  p.media.view = media_.get();
  p.audio_media.view = audio_media_.get();
  p.timeline.tracks.view = tracks_.get();
  return p;
}

bool ProjectModels::holds(const ui::TimelineView& record) const {
  return timeline_ != nullptr && record == timeline_record_;
}

ProjectProjection ProjectModels::apply(
    ui::ProjectProjection p, std::shared_ptr<ui::ClipRowBuffers> row_buffers,
    std::vector<ui::ClipRowStamps> row_stamps,
    std::vector<std::shared_ptr<const ui::ClipRowMoves>> row_moves) {
  show_in<MediaRow>(*media_, p.media);
  show_in<MediaRow>(*audio_media_, p.audio_media);

  // Clip models first, so a new track row arrives with its clips in place.
  std::map<std::string, std::unique_ptr<RecordListModel>> kept;
  // A clip model that was emptied or handed to another track holds no rows
  // of the last timeline.
  std::set<const RecordListModel*> fresh;
  auto kept_stamps = std::make_shared<std::vector<ui::ClipRowStamps>>(p.timeline.tracks.size());
  for (std::size_t t = 0; t < p.timeline.tracks.size(); ++t) {
    ui::TrackRow& track = p.timeline.tracks[t];
    std::unique_ptr<RecordListModel> model;
    if (auto it = clips_.find(track.id); it != clips_.end()) {
      model = std::move(it->second);
      clips_.erase(it);
    } else if (!spare_clips_.empty()) {
      model = std::move(spare_clips_.back());
      spare_clips_.pop_back();
      fresh.insert(model.get());
    } else {
      model = make_model(ClipInfo::staticMetaObject);
      fresh.insert(model.get());
    }
    const std::optional<std::size_t> was =
        fresh.contains(model.get()) ? std::nullopt : track_at(timeline_.get(), track.id);
    const ui::BoxedRows<ui::ClipInfo>* held = was ? &timeline_->tracks[*was].clips : nullptr;
    if (held == nullptr && model->count() > 0) model->assign({});
    const ui::ClipRowStamps* held_stamps =
        was && stamps_ != nullptr && *was < stamps_->size() ? &(*stamps_)[*was] : nullptr;
    const ui::ClipRowStamps* stamps = t < row_stamps.size() ? &row_stamps[t] : nullptr;
    const ui::ClipRowMoves* moves = t < row_moves.size() ? row_moves[t].get() : nullptr;
    show_clips(*model, held, held_stamps, track.clips, stamps, moves);
    if (stamps != nullptr) (*kept_stamps)[t] = std::move(row_stamps[t]);
    track.clips.view = model.get();
    // Track ids are unique; a repeated one must still leave no row
    // pointing at a freed model.
    if (!kept.try_emplace(track.id, std::move(model)).second)
      spare_clips_.push_back(std::move(model));
  }
  for (auto& [id, model] : clips_) {
    model->assign({});
    spare_clips_.push_back(std::move(model));
  }
  clips_ = std::move(kept);
  stamps_ = std::move(kept_stamps);

  // The track rows carry their clip models, not the clips: the clips move
  // aside while the track rows are written, and into the kept timeline after.
  std::vector<ui::BoxedRows<ui::ClipInfo>> clips;
  clips.reserve(p.timeline.tracks.size());
  for (ui::TrackRow& track : p.timeline.tracks) {
    clips.push_back(std::move(static_cast<ui::BoxedRows<ui::ClipInfo>&>(track.clips)));
    track.clips.clear();
  }
  const bool no_clips =
      std::all_of(clips.begin(), clips.end(), [](const auto& rows) { return rows.empty(); });
  const std::shared_ptr<ui::ClipRowBuffers> emptied = no_clips ? row_buffers : nullptr;
  std::shared_ptr<ui::TimelineView> timeline;
  if (row_buffers != nullptr) {
    // The deleter lets go of the buffers once it has given them the rows: a
    // weak reference to the timeline (TimelineRows keeps one) keeps the
    // deleter itself until it is let go of, and with it the buffers of a
    // project closed since, whose rows would then be freed in the middle of
    // the next project's opening.
    timeline = std::shared_ptr<ui::TimelineView>(
        new ui::TimelineView(p.timeline),
        [buffers = std::move(row_buffers), stamps = stamps_](ui::TimelineView* view) mutable {
          for (std::size_t i = 0; i < view->tracks.size(); ++i) {
            ui::TrackRow& track = view->tracks[i];
            buffers->give(track.id,
                          std::move(static_cast<ui::BoxedRows<ui::ClipInfo>&>(track.clips)),
                          i < stamps->size() ? (*stamps)[i] : ui::ClipRowStamps());
          }
          delete view;
          buffers.reset();
          stamps.reset();
        });
  } else {
    timeline = std::make_shared<ui::TimelineView>(p.timeline);
  }
  show_in<TrackRow>(*tracks_, p.timeline.tracks);
  timeline->tracks.view = tracks_.get();
  for (std::size_t i = 0; i < clips.size(); ++i)
    static_cast<ui::BoxedRows<ui::ClipInfo>&>(timeline->tracks[i].clips) = std::move(clips[i]);
  timeline_ = std::move(timeline);
  timeline_record_ = p.timeline;
  // The rows the last timeline gave back are of no use to one of no clips.
  if (emptied != nullptr) emptied->let_go();
  return ProjectProjection(std::move(p));
}

}  // namespace tarvane::globals::records
