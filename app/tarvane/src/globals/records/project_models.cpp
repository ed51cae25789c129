#include "globals/records/project_models.hpp"

#include <QHash>
#include <QQmlEngine>

namespace tarvane::globals::records {
namespace {

std::unique_ptr<RecordListModel> make_model(const QMetaObject& record) {
  auto model = std::make_unique<RecordListModel>(record);
  // QML reads these through records; they stay the editor's.
  QQmlEngine::setObjectOwnership(model.get(), QQmlEngine::CppOwnership);
  return model;
}

template <typename T>
QVariantList to_rows(const QList<T>& rows) {
  QVariantList out;
  out.reserve(rows.size());
  for (const T& row : rows) out.push_back(QVariant::fromValue(row));
  return out;
}

}  // namespace

ProjectModels::ProjectModels()
    : media_(make_model(MediaRow::staticMetaObject)),
      audio_media_(make_model(MediaRow::staticMetaObject)),
      tracks_(make_model(TrackRow::staticMetaObject)) {}

ProjectModels::~ProjectModels() = default;

RecordListModel* ProjectModels::clips(int row) const {
  if (row < 0 || row >= tracks_->count() || static_cast<std::size_t>(row) >= clips_.size())
    return nullptr;
  return clips_[static_cast<std::size_t>(row)].get();
}

ProjectProjection ProjectModels::empty() const {
  ProjectProjection p;
  p.media = media_.get();
  p.audio_media = audio_media_.get();
  p.timeline.tracks = tracks_.get();
  return p;
}

ProjectProjection ProjectModels::apply(ProjectRows rows) {
  // A projection never carries thumbnails; a row keeps the one its media
  // already shows.
  QHash<QString, QString> thumbnails;
  for (const QVariant& old : media_->rows()) {
    const auto row = old.value<MediaRow>();
    if (!row.thumbnail.isEmpty()) thumbnails.insert(row.id, row.thumbnail);
  }
  QList<MediaRow> audio;
  for (MediaRow& row : rows.media) {
    if (row.thumbnail.isEmpty()) row.thumbnail = thumbnails.value(row.id);
    if (row.is_audio) audio.push_back(row);
  }
  media_->assign(to_rows(rows.media));
  audio_media_->assign(to_rows(audio));

  // Clip models first, so a new track row arrives with its clips in place.
  const auto track_count = static_cast<std::size_t>(rows.tracks.size());
  while (clips_.size() < track_count) clips_.push_back(make_model(ClipInfo::staticMetaObject));
  for (std::size_t i = 0; i < track_count; ++i) {
    const auto index = static_cast<qsizetype>(i);
    clips_[i]->assign(index < rows.clips.size() ? to_rows(rows.clips.at(index)) : QVariantList{});
    rows.tracks[index].clips = clips_[i].get();
  }
  tracks_->assign(to_rows(rows.tracks));
  for (std::size_t i = track_count; i < clips_.size(); ++i) clips_[i]->assign({});

  ProjectProjection p;
  p.media = media_.get();
  p.audio_media = audio_media_.get();
  p.id = std::move(rows.id);
  p.name = std::move(rows.name);
  p.timeline = std::move(rows.timeline);
  p.timeline.tracks = tracks_.get();
  return p;
}

}  // namespace tarvane::globals::records
