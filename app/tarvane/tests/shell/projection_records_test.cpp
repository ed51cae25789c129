// The project projection reaching EditorState: records in models that change
// row by row, and QML reading them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include "globals/globals.hpp"
#include "shell/preview_link.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;
using models::RationalTime;

constexpr models::Rational kRate{30, 1};

RationalTime at(std::int64_t frame) { return RationalTime{frame, kRate}; }

// A project with one video track holding three clips of one media file.
struct Fixture {
  models::Project project = models::Project::new_("trip", kRate);
  models::TrackId track;
  std::vector<models::ClipId> clips;

  Fixture() {
    track = project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    models::MediaSource media;
    media.path = "/m/beach.mp4";
    media.width = 1920;
    media.height = 1080;
    media.frame_rate = kRate;
    media.duration = at(300);
    const models::MediaId id = project.insert_media(media);
    for (const std::int64_t start : {0, 30, 60})
      clips.push_back(project.add_clip(track, id, {at(0), at(30)}, at(start)).value());
  }

  workers::post::Projection post() const {
    workers::ProjectSnapshot snapshot;
    snapshot.project = project;
    snapshot.can_undo = true;
    return {snapshot};
  }
};

void deliver(GlobalsPoster& poster, workers::post::Projection projection) {
  ASSERT_TRUE(poster.post(std::move(projection)).has_value());
  QApplication::processEvents();
}

rec::TrackRow track_row(globals::EditorState& editor, int row) {
  return editor.project_models().tracks()->get(row).value<rec::TrackRow>();
}

TEST(Projection, FillsTheProjectAndMovesOneClipRowInPlace) {
  globals::Globals g;
  auto bridge = std::make_shared<UiBridge>();
  bridge->open(QApplication::instance());
  GlobalsPoster poster(bridge, g);
  Fixture f;
  globals::EditorState& editor = *g.editor_state;

  deliver(poster, f.post());
  const rec::ProjectProjection first = editor.project();
  EXPECT_EQ(first.name, "trip");
  EXPECT_EQ(first.timeline.fps_num, 30);
  EXPECT_EQ(first.timeline.fps_den, 1);
  EXPECT_EQ(first.timeline.name, "Sequence 1");
  EXPECT_EQ(first.media->rowCount(), 1);
  EXPECT_EQ(first.audio_media->rowCount(), 0);
  ASSERT_EQ(first.timeline.tracks->rowCount(), 1);
  EXPECT_EQ(editor.projection_revision(), 1);
  EXPECT_TRUE(editor.can_undo());
  auto* clips = qobject_cast<globals::RecordListModel*>(track_row(editor, 0).clips);
  ASSERT_NE(clips, nullptr);
  ASSERT_EQ(clips->count(), 3);
  const auto moved_id = QString::number(f.clips[2].value);
  EXPECT_EQ(clips->get(2).value<rec::ClipInfo>().id, moved_id);
  EXPECT_EQ(clips->get(2).value<rec::ClipInfo>().name, "beach.mp4");
  // Roles carry the clip's fields.
  const int start_role = clips->roleNames().key("start");
  EXPECT_EQ(clips->data(clips->index(1), start_role).toInt(), 30);

  // The thumbnail delivery's URL survives the next projection.
  auto* media = qobject_cast<globals::RecordListModel*>(first.media);
  auto thumbnail_row = media->get(0).value<rec::MediaRow>();
  thumbnail_row.thumbnail = "image://tv/thumb/1?r=1";
  media->set_row(0, QVariant::fromValue(thumbnail_row));

  QSignalSpy reset(clips, &QAbstractItemModel::modelReset);
  QSignalSpy removed(clips, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(clips, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(clips, &QAbstractItemModel::dataChanged);
  QSignalSpy tracks_changed(first.timeline.tracks, &QAbstractItemModel::dataChanged);
  QSignalSpy tracks_reset(first.timeline.tracks, &QAbstractItemModel::modelReset);

  ASSERT_TRUE(f.project.move_clip(f.clips[2], f.track, at(90)).has_value());
  deliver(poster, f.post());
  EXPECT_EQ(reset.count() + removed.count() + inserted.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
  EXPECT_EQ(clips->data(clips->index(2), start_role).toInt(), 90);
  EXPECT_EQ(tracks_changed.count() + tracks_reset.count(), 0);
  // Same models, so every delegate bound to them stays.
  EXPECT_EQ(track_row(editor, 0).clips, clips);
  EXPECT_EQ(editor.project().media, first.media);
  EXPECT_EQ(editor.projection_revision(), 2);
  EXPECT_EQ(media->get(0).value<rec::MediaRow>().thumbnail, "image://tv/thumb/1?r=1");
  bridge->close();
}

TEST(Projection, QmlReadsTheProjectThroughRecordsAndModels) {
  globals::Globals g;
  auto bridge = std::make_shared<UiBridge>();
  bridge->open(QApplication::instance());
  GlobalsPoster poster(bridge, g);
  Fixture f;
  deliver(poster, f.post());
  bridge->close();

  globals::register_for_qml(g);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQml
    import QtQml.Models
    import Tarvane.Globals
    QtObject {
      property int fps: EditorState.project.timeline.fps_num
      property string firstClip: EditorState.project.timeline.tracks.get(0).clips.get(0).name
      property clipInfo made: UiRecords.makeClip({id: "5", start: 12, style: {case: 1}})
      property clipInfo moved: UiRecords.modified(made, {start: 40})
      property var starts: []
      property Instantiator rows: Instantiator {
        model: EditorState.project.timeline.tracks
        delegate: Instantiator {
          model: clips
          delegate: QtObject { Component.onCompleted: starts.push(start) }
        }
      }
      property int madeStart: made.start
      property int movedStart: moved.start
      property int madeCase: made.style.case
    })",
                    QUrl());
  std::unique_ptr<QObject> root(component.create());
  ASSERT_NE(root, nullptr) << component.errorString().toStdString();
  EXPECT_EQ(root->property("fps").toInt(), 30);
  EXPECT_EQ(root->property("firstClip").toString(), "beach.mp4");
  EXPECT_EQ(root->property("starts").toList(), (QVariantList{0, 30, 60}));
  EXPECT_EQ(root->property("madeStart").toInt(), 12);
  EXPECT_EQ(root->property("movedStart").toInt(), 40);
  EXPECT_EQ(root->property("madeCase").toInt(), 1);
}

TEST(UiRecords, CompareStylesAndColoursByValue) {
  globals::UiRecords records;
  const rec::UiTextStyle plain;
  EXPECT_TRUE(records.sameStyle(plain, records.makeTextStyle({})));
  EXPECT_FALSE(records.sameStyle(plain, records.makeTextStyle({{"stroke_on", true}})));
  EXPECT_TRUE(records.sameColor(QColor("#ff0000"), QColor(255, 0, 0)));
  EXPECT_FALSE(records.sameColor(QColor(255, 0, 0, 254), QColor(255, 0, 0)));
  const rec::ClipInfo red = records.makeClip({{"fill", "#80ff0000"}, {"start", "x"}});
  EXPECT_EQ(red.fill, QColor(255, 0, 0, 128));
  EXPECT_EQ(red.start, 0);  // a value of the wrong type reads as zero
  EXPECT_FALSE(records.equal(QVariant::fromValue(red), QVariant::fromValue(plain)));
  EXPECT_EQ(records.modified(QVariant(3), {{"start", 1}}), QVariant(3));
}

}  // namespace
}  // namespace tarvane::shell
