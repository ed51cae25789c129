// ProjectModels: the media, track and clip list models behind EditorState.project.

#include "globals/records/project_models.hpp"

#include <QQmlEngine>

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

ProjectProjection ProjectModels::apply(ui::ProjectProjection p) {
  show_in<MediaRow>(*media_, p.media);
  show_in<MediaRow>(*audio_media_, p.audio_media);

  // Clip models first, so a new track row arrives with its clips in place.
  std::map<std::string, std::unique_ptr<RecordListModel>> kept;
  for (ui::TrackRow& track : p.timeline.tracks) {
    std::unique_ptr<RecordListModel> model;
    if (auto it = clips_.find(track.id); it != clips_.end()) {
      model = std::move(it->second);
      clips_.erase(it);
    } else if (!spare_clips_.empty()) {
      model = std::move(spare_clips_.back());
      spare_clips_.pop_back();
    } else {
      model = make_model(ClipInfo::staticMetaObject);
    }
    show_in<ClipInfo>(*model, track.clips);
    // Track ids are unique; a repeated one must still leave no row
    // pointing at a freed model.
    if (!kept.try_emplace(track.id, std::move(model)).second)
      spare_clips_.push_back(std::move(model));
  }
  show_in<TrackRow>(*tracks_, p.timeline.tracks);
  for (auto& [id, model] : clips_) {
    model->assign({});
    spare_clips_.push_back(std::move(model));
  }
  clips_ = std::move(kept);
  return ProjectProjection(std::move(p));
}

}  // namespace tarvane::globals::records
