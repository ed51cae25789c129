// The project projection reaching EditorState: records in models that change
// row by row, matched by id, and QML reading them.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <functional>
#include <map>
#include <set>
#include <string_view>

#include "globals/clip_window_model.hpp"
#include "globals/globals.hpp"
#include "logic/timeline_logic.hpp"
#include "shell/image_provider.hpp"
#include "shell/preview_link.hpp"
#include "shell/timeline_rows.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::shell {
namespace {

namespace rec = globals::records;
using models::RationalTime;

constexpr models::Rational kRate{30, 1};

RationalTime at(std::int64_t frame) { return RationalTime{frame, kRate}; }

// A project with one video track holding four clips of one media file.
struct Fixture {
  models::Project project = models::Project::new_("trip", kRate);
  models::TrackId track;
  models::MediaId media;
  std::vector<models::ClipId> clips;

  Fixture() {
    track = project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    models::MediaSource source;
    source.path = "/m/beach.mp4";
    source.width = 1920;
    source.height = 1080;
    source.frame_rate = kRate;
    source.duration = at(300);
    media = project.insert_media(source);
    for (const std::int64_t start : {0, 30, 60, 90})
      clips.push_back(project.add_clip(track, media, {at(0), at(30)}, at(start)).value());
  }

  // The track holds `count` clips of 30 frames end to end instead.
  void lay_end_to_end(int count) {
    for (models::ClipId id : clips) ASSERT_TRUE(project.remove_clip(id).has_value());
    clips.clear();
    for (int i = 0; i < count; ++i)
      clips.push_back(project.add_clip(track, media, {at(0), at(30)}, at(i * 30)).value());
  }

  workers::post::Projection post() const {
    workers::ProjectSnapshot snapshot;
    snapshot.project = std::make_shared<const models::Project>(project);
    snapshot.can_undo = true;
    return {snapshot};
  }

  QString id(std::size_t clip) const { return QString::number(clips.at(clip).value); }
};

// EditorState with the poster that writes projections into it.
struct Editor {
  globals::Globals g;
  std::shared_ptr<UiBridge> bridge = std::make_shared<UiBridge>();
  GlobalsPoster poster{bridge, g};
  globals::EditorState& state = *g.editor_state;

  Editor() { bridge->open(QApplication::instance()); }
  ~Editor() { bridge->close(); }

  void deliver(const Fixture& f) {
    ASSERT_TRUE(poster.post(f.post()).has_value());
    QApplication::processEvents();
  }
  rec::TrackRow track_row(int row) const {
    return state.project_models().tracks()->get(row).value<rec::TrackRow>();
  }
  globals::RecordListModel* clips(int row) const {
    return qobject_cast<globals::RecordListModel*>(
        rec::field::ModelOf<rec::ClipInfo>::to_qml(track_row(row).clips));
  }
};

QStringList clip_ids(const globals::RecordListModel& model) {
  QStringList ids;
  for (const QVariant& row : model.rows())
    ids << QString::fromStdString(row.value<rec::ClipInfo>().id);
  return ids;
}

TEST(Projection, FillsTheProjectAndMovesOneClipRowInPlace) {
  Editor editor;
  Fixture f;
  image_store().put_thumbnail(workers::media_file_key("/m/beach.mp4"),
                              std::make_shared<workers::thumbnails::Thumbnail>());

  editor.deliver(f);
  const rec::ProjectProjection first = editor.state.project();
  EXPECT_EQ(first.name, "trip");
  EXPECT_EQ(first.timeline.fps_num, 30);
  EXPECT_EQ(first.timeline.fps_den, 1);
  EXPECT_EQ(first.timeline.name, "Sequence 1");
  auto* media = qobject_cast<globals::RecordListModel*>(first.tv_read_media());
  ASSERT_EQ(media, editor.state.project_models().media());
  EXPECT_EQ(media->count(), 1);
  EXPECT_EQ(editor.state.project_models().audio_media()->count(), 0);
  ASSERT_EQ(editor.state.project_models().tracks()->count(), 1);
  EXPECT_EQ(editor.state.projection_revision(), 1);
  EXPECT_TRUE(editor.state.can_undo());
  globals::RecordListModel* clips = editor.clips(0);
  ASSERT_NE(clips, nullptr);
  ASSERT_EQ(clips->count(), 4);
  EXPECT_EQ(clips->get(2).value<rec::ClipInfo>().id, f.id(2).toStdString());
  EXPECT_EQ(clips->get(2).value<rec::ClipInfo>().name, "beach");
  // Roles carry the clip's fields as QML sees them.
  const int start_role = clips->roleNames().key("start");
  EXPECT_EQ(clips->data(clips->index(1), start_role).toInt(), 30);
  // The media row shows the thumbnail the store holds for its file.
  const QString thumbnail = image_store().thumbnail_url("/m/beach.mp4");
  EXPECT_EQ(QString::fromStdString(media->get(0).value<rec::MediaRow>().thumbnail), thumbnail);

  QSignalSpy reset(clips, &QAbstractItemModel::modelReset);
  QSignalSpy removed(clips, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(clips, &QAbstractItemModel::rowsInserted);
  QSignalSpy changed(clips, &QAbstractItemModel::dataChanged);
  auto* tracks = editor.state.project_models().tracks();
  QSignalSpy tracks_changed(tracks, &QAbstractItemModel::dataChanged);
  QSignalSpy tracks_reset(tracks, &QAbstractItemModel::modelReset);

  ASSERT_TRUE(f.project.move_clip(f.clips[3], f.track, at(120)).has_value());
  editor.deliver(f);
  EXPECT_EQ(reset.count() + removed.count() + inserted.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 3);
  EXPECT_EQ(clips->data(clips->index(3), start_role).toInt(), 120);
  EXPECT_EQ(tracks_changed.count() + tracks_reset.count(), 0);
  // Same models, so every delegate bound to them stays.
  EXPECT_EQ(editor.clips(0), clips);
  EXPECT_EQ(editor.state.project().tv_read_media(), media);
  EXPECT_EQ(editor.state.projection_revision(), 2);
  EXPECT_EQ(QString::fromStdString(media->get(0).value<rec::MediaRow>().thumbnail), thumbnail);
  image_store().drop_thumbnail("/m/beach.mp4");
}

// Rows are matched by clip id: a removal or a move touches only the rows
// that went or moved, so no other row changes and no delegate is handed
// another clip.
TEST(Projection, RemovedAndReorderedClipsLeaveTheOtherRowsAlone) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> edit;
    std::vector<std::size_t> expected;  // clips of the fixture, in row order
    int removes;
    std::vector<std::size_t> moved;  // clips whose start changed
  };
  const std::vector<Case> cases = {
      {"remove the first",
       [](Fixture& f) { (void)f.project.remove_clip(f.clips[0]); },
       {1, 2, 3},
       1,
       {}},
      {"remove one in the middle",
       [](Fixture& f) { (void)f.project.remove_clip(f.clips[2]); },
       {0, 1, 3},
       1,
       {}},
      {"move the first to the end",
       [](Fixture& f) { (void)f.project.move_clip(f.clips[0], f.track, at(200)); },
       {1, 2, 3, 0},
       0,
       {0}},
      {"swap the first and the last",
       [](Fixture& f) {
         (void)f.project.move_clip(f.clips[0], f.track, at(200));
         (void)f.project.move_clip(f.clips[3], f.track, at(0));
       },
       {3, 1, 2, 0},
       0,
       {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor;
    Fixture f;
    editor.deliver(f);
    globals::RecordListModel* clips = editor.clips(0);
    ASSERT_NE(clips, nullptr);
    QAbstractItemModelTester tester(clips, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy removed(clips, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(clips, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(clips, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(clips, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(clips, &QAbstractItemModel::modelReset);

    c.edit(f);
    editor.deliver(f);
    QStringList expected;
    for (std::size_t i : c.expected) expected << f.id(i);
    EXPECT_EQ(clip_ids(*clips), expected);
    EXPECT_EQ(removed.count(), c.removes);
    EXPECT_EQ(moved.count(), static_cast<qsizetype>(c.moved.size()));
    EXPECT_EQ(inserted.count() + reset.count(), 0);
    // Only the moved clips' own rows changed (their start).
    QStringList changed_ids;
    for (const auto& signal : changed)
      changed_ids << clip_ids(*clips).at(signal.at(0).toModelIndex().row());
    QStringList moved_ids;
    for (std::size_t i : c.moved) moved_ids << f.id(i);
    changed_ids.sort();
    moved_ids.sort();
    EXPECT_EQ(changed_ids, moved_ids);
  }
}

// On a long track an edit of one clip rewrites that clip's row only: every
// other row keeps the very record it held (its value is not made again) and
// gets no signal, whether the edit changes a field, splits the clip or
// removes it.
TEST(Projection, AnEditOfOneClipRewritesOnlyItsRow) {
  struct Case {
    const char* name;
    std::function<void(Fixture&)> edit;
    int touched;  // the clip edited, by its place on the track
    int removes;
    int inserts;
    int changes;
  };
  const std::vector<Case> cases = {
      {"volume",
       [](Fixture& f) {
         f.project.clip_mut(f.clips[20])->volume =
             models::Param::constant(0.5f);
       },
       20, 0, 0, 1},
      {"split",
       [](Fixture& f) {
         ASSERT_TRUE(f.project.split_clip(f.clips[20], at(20 * 30 + 10)).has_value());
       },
       20, 0, 1, 1},
      {"delete", [](Fixture& f) { ASSERT_TRUE(f.project.remove_clip(f.clips[20]).has_value()); },
       20, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Editor editor;
    Fixture f;
    ASSERT_NO_FATAL_FAILURE(f.lay_end_to_end(40));
    editor.deliver(f);
    globals::RecordListModel* clips = editor.clips(0);
    ASSERT_NE(clips, nullptr);
    ASSERT_EQ(clips->count(), 40);
    QHash<QString, const void*> held;  // each clip's record, by id
    for (const QVariant& row : clips->rows())
      held.insert(QString::fromStdString(row.value<rec::ClipInfo>().id), row.constData());
    QSignalSpy removed(clips, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(clips, &QAbstractItemModel::rowsInserted);
    QSignalSpy moved(clips, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(clips, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(clips, &QAbstractItemModel::modelReset);

    c.edit(f);
    editor.deliver(f);
    EXPECT_EQ(removed.count(), c.removes);
    EXPECT_EQ(inserted.count(), c.inserts);
    EXPECT_EQ(moved.count() + reset.count(), 0);
    ASSERT_EQ(changed.count(), c.changes);
    for (const auto& signal : changed) EXPECT_EQ(signal.at(0).toModelIndex().row(), c.touched);
    const QString touched = f.id(static_cast<std::size_t>(c.touched));
    int kept = 0;
    for (const QVariant& row : clips->rows()) {
      const QString id = QString::fromStdString(row.value<rec::ClipInfo>().id);
      if (id == touched || !held.contains(id)) continue;
      EXPECT_EQ(row.constData(), held.value(id)) << id.toStdString();
      ++kept;
    }
    EXPECT_EQ(kept, 39);
    // And the rows read as a projection built afresh would show them.
    const rec::TimelineView now = editor.state.project().timeline;
    EXPECT_EQ(*editor.state.project_models().timeline(), rec::expanded(now));
  }
}

// A ripple moves every clip after the edit: each of their rows is the row
// it was, moved in place (no record made or copied again, but for the rows
// a lane's window over the track holds), told as one change, and reads as a
// projection built afresh; the window shows the new starts.
TEST(Projection, TheRowsAfterARippleAreMovedInPlace) {
  Editor editor;
  Fixture f;
  constexpr int kClips = 100;
  ASSERT_NO_FATAL_FAILURE(f.lay_end_to_end(kClips));
  editor.deliver(f);
  globals::RecordListModel* clips = editor.clips(0);
  ASSERT_NE(clips, nullptr);
  // A lane over frames 0-600, holding the rows up to frame 1200 (0-39).
  globals::ClipWindowModel window;
  window.set_source(clips);
  window.set_px_per_frame(1);
  window.set_viewport_width(600);
  ASSERT_EQ(window.count(), 40);
  std::vector<const void*> held;
  for (const QVariant& row : clips->rows()) held.push_back(row.constData());
  QSignalSpy removed(clips, &QAbstractItemModel::rowsRemoved);
  QSignalSpy inserted(clips, &QAbstractItemModel::rowsInserted);
  QSignalSpy moved(clips, &QAbstractItemModel::rowsMoved);
  QSignalSpy changed(clips, &QAbstractItemModel::dataChanged);

  ASSERT_TRUE(f.project.shift_clips(f.track, at(300), at(7)).has_value());
  editor.deliver(f);
  EXPECT_EQ(removed.count() + inserted.count() + moved.count(), 0);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 10);
  EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), kClips - 1);
  const QVariantList rows = clips->rows();
  ASSERT_EQ(rows.size(), kClips);
  for (int i = 0; i < kClips; ++i) {
    if (i < 10 || i >= 40) {
      EXPECT_EQ(rows.at(i).constData(), held[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(rows.at(i).value<rec::ClipInfo>().start, i * 30 + (i >= 10 ? 7 : 0)) << i;
  }
  const rec::TimelineView now = editor.state.project().timeline;
  EXPECT_EQ(*editor.state.project_models().timeline(), rec::expanded(now));
  Editor fresh;
  fresh.deliver(f);
  const rec::TimelineView built = fresh.state.project().timeline;
  using Rows = ui::BoxedRows<ui::ClipInfo>;  // the rows, whichever model shows them
  EXPECT_EQ(static_cast<const Rows&>(rec::expanded(built).tracks.at(0).clips),
            static_cast<const Rows&>(rec::expanded(now).tracks.at(0).clips));
  ASSERT_EQ(window.count(), 40);
  for (const QVariant& row : window.rows()) {
    const auto clip = row.value<rec::ClipInfo>();
    const auto place = std::ranges::find(f.clips, models::ClipId{std::stoull(clip.id)}) - f.clips.begin();
    EXPECT_EQ(clip.start, place * 30 + (place >= 10 ? 7 : 0)) << clip.id;
  }
}

// A lane's window tells a changed row the roles of the fields that changed,
// and only those: after each edit every row kept hears of each field whose
// value QML reads differently, and of no other; a ripple tells the rows
// after the edit their start alone.
TEST(Projection, ALaneTellsAChangedRowTheRolesOfTheFieldsThatChanged) {
  Editor editor;
  Fixture f;
  ASSERT_NO_FATAL_FAILURE(f.lay_end_to_end(40));
  editor.deliver(f);
  globals::ClipWindowModel window;
  window.set_source(editor.clips(0));
  window.set_px_per_frame(1);
  window.set_viewport_width(600);
  const QHash<int, QByteArray> role_names = window.roleNames();
  const std::set<std::string> view_roles = {"lane_view", "parked", "in_view", "keeps_parts"};
  const QMetaObject& type = rec::ClipInfo::staticMetaObject;
  const auto id_of = [](const QVariant& row) { return row.value<rec::ClipInfo>().id; };
  const auto fields_apart = [&type](const QVariant& a, const QVariant& b) {
    std::set<std::string> names;
    for (int p = type.propertyOffset(); p < type.propertyCount(); ++p) {
      const QMetaProperty field = type.property(p);
      if (field.readOnGadget(a.constData()) != field.readOnGadget(b.constData()))
        names.insert(field.name());
    }
    return names;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"a ripple",
       [&] { ASSERT_TRUE(f.project.shift_clips(f.track, at(300), at(7)).has_value()); }},
      {"a clip's level",
       [&] { f.project.clip_mut(f.clips[3])->volume = models::Param::constant(0.5f); }},
      {"a split", [&] { ASSERT_TRUE(f.project.split_clip(f.clips[6], at(6 * 30 + 10)).has_value()); }},
  };
  for (const auto& [step, edit] : edits) {
    std::map<std::string, QVariant> before;
    for (const QVariant& row : window.rows()) before[id_of(row)] = row;
    QSignalSpy changed(&window, &QAbstractItemModel::dataChanged);
    edit();
    editor.deliver(f);
    const QVariantList rows = window.rows();
    std::map<std::string, std::set<std::string>> told;  // "*": every role
    for (const QList<QVariant>& signal : std::as_const(changed)) {
      const auto roles = signal.at(2).value<QList<int>>();
      for (int r = signal.at(0).toModelIndex().row(); r <= signal.at(1).toModelIndex().row(); ++r) {
        std::set<std::string>& names = told[id_of(rows.at(r))];
        if (roles.isEmpty()) names.insert("*");
        for (const int role : roles) {
          const std::string name = role_names.value(role).toStdString();
          if (!view_roles.contains(name)) names.insert(name);
        }
      }
    }
    for (const QVariant& row : rows) {
      const auto was = before.find(id_of(row));
      if (was == before.end()) continue;
      EXPECT_EQ(told[id_of(row)], fields_apart(was->second, row)) << step << ": " << id_of(row);
    }
    if (std::string_view(step) == "a ripple") {
      EXPECT_EQ(told[std::to_string(f.clips[20].value)], std::set<std::string>{"start"});
    }
  }
}

// A lane holds a clip far out of its range (a trim's, say) through ripples,
// which keep the clips' order, and through edits that change it: after each
// it shows that clip and the clips of its range, where the project has them.
TEST(Projection, ALaneFindsTheClipItHoldsThroughRipplesAndEditsThatChangeTheOrder) {
  Editor editor;
  Fixture f;
  ASSERT_NO_FATAL_FAILURE(f.lay_end_to_end(100));
  editor.deliver(f);
  // A lane over frames 0-600, holding the rows of frames -600 to 1200.
  globals::ClipWindowModel window;
  window.set_source(editor.clips(0));
  window.set_px_per_frame(1);
  window.set_viewport_width(600);
  const models::ClipId held = f.clips[80];
  window.set_pinned(QString::number(held.value));
  const auto expect_rows = [&](const char* step) {
    std::set<std::string> wanted;
    for (const auto& [id, clip] : f.project.timeline.track(f.track)->clips) {
      if ((clip.timeline.start.value < 1200 && clip.timeline.end_value() > -600) || id == held)
        wanted.insert(std::to_string(id.value));
    }
    std::set<std::string> shown;
    for (const QVariant& row : window.rows()) {
      const auto clip = row.value<rec::ClipInfo>();
      shown.insert(clip.id);
      const models::Clip* now = f.project.clip(models::ClipId{std::stoull(clip.id)});
      ASSERT_NE(now, nullptr) << step << ": " << clip.id;
      EXPECT_EQ(clip.start, now->timeline.start.value) << step << ": " << clip.id;
    }
    EXPECT_EQ(shown, wanted) << step;
  };
  expect_rows("at first");
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"a ripple",
       [&] { ASSERT_TRUE(f.project.shift_clips(f.track, at(300), at(7)).has_value()); }},
      {"a ripple back",
       [&] { ASSERT_TRUE(f.project.shift_clips(f.track, at(307), at(-7)).has_value()); }},
      {"a clip taken out before it",
       [&] { ASSERT_TRUE(f.project.remove_clip(f.clips[5]).has_value()); }},
      {"the gap closed",
       [&] { ASSERT_TRUE(f.project.shift_clips(f.track, at(180), at(-30)).has_value()); }},
      {"a clip moved after it",
       [&] { ASSERT_TRUE(f.project.move_clip(f.clips[2], f.track, at(6000)).has_value()); }},
      {"a ripple of the clips after the one moved",
       [&] { ASSERT_TRUE(f.project.shift_clips(f.track, at(60), at(30)).has_value()); }},
  };
  for (const auto& [step, edit] : edits) {
    edit();
    editor.deliver(f);
    expect_rows(step);
  }
}

TEST(Projection, ALongTrackBuildsItsRowsInTheMemoryTheLastProjectionLetGoOf) {
  Editor editor;
  Fixture f;
  ASSERT_NO_FATAL_FAILURE(f.lay_end_to_end(300));
  const auto rows = [&editor] {
    return &editor.state.project_models().timeline()->tracks.at(0).clips;
  };
  editor.deliver(f);
  const void* first = &rows()->front();
  const std::size_t room = rows()->capacity();
  // A split (one row more), then a change of one clip.
  ASSERT_TRUE(f.project.split_clip(f.clips[20], at(20 * 30 + 10)).has_value());
  editor.deliver(f);
  EXPECT_NE(&rows()->front(), first);  // the first list was still shown while this was built
  f.project.clip_mut(f.clips[40])->volume =
      models::Param::constant(0.5f);
  editor.deliver(f);
  EXPECT_EQ(&rows()->front(), first);
  EXPECT_EQ(rows()->capacity(), room);
  EXPECT_EQ(rows()->size(), 301u);
  const rec::TimelineView now = editor.state.project().timeline;
  EXPECT_EQ(*editor.state.project_models().timeline(), rec::expanded(now));
  EXPECT_EQ(editor.clips(0)->count(), 301);
}

TEST(Projection, QmlReadsTheProjectAndItsDelegatesStayWithTheirClips) {
  Editor editor;
  Fixture f;
  editor.deliver(f);

  globals::register_for_qml(editor.g);
  QQmlEngine engine;
  engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
  QQmlComponent component(&engine);
  component.setData(R"(
    import QtQml
    import QtQml.Models
    import Tarvane.Globals
    import Tarvane.Editor
    QtObject {
      property int fps: EditorState.project.timeline.fps_num
      property string firstClip: EditorState.project.timeline.tracks.get(0).clips.get(0).name
      property clipInfo made: UiRecords.make_clip({id: "5", start: 12, style: {case: 1}})
      property clipInfo moved: UiRecords.modified(made, {start: 40})
      property var starts: []
      property int created: 0
      property Instantiator rows: Instantiator {
        model: EditorState.project.timeline.tracks
        delegate: Instantiator {
          model: clips
          delegate: QtObject {
            property string bornWith
            property string showing: id
            Component.onCompleted: { bornWith = id; starts.push(start); created += 1 }
          }
        }
      }
      // Every clip delegate shows the clip it was made for.
      function delegatesKeepTheirClips() {
        const lane = rows.objectAt(0)
        for (let i = 0; i < lane.count; ++i)
          if (lane.objectAt(i).bornWith !== lane.objectAt(i).showing) return false
        return lane.count > 0
      }
      property int madeStart: made.start
      property int movedStart: moved.start
      property int madeCase: made.style.case
    })",
                    QUrl());
  std::unique_ptr<QObject> root(component.create());
  ASSERT_NE(root, nullptr) << component.errorString().toStdString();
  EXPECT_EQ(root->property("fps").toInt(), 30);
  EXPECT_EQ(root->property("firstClip").toString(), "beach");
  EXPECT_EQ(root->property("starts").toList(), (QVariantList{0, 30, 60, 90}));
  EXPECT_EQ(root->property("madeStart").toInt(), 12);
  EXPECT_EQ(root->property("movedStart").toInt(), 40);
  EXPECT_EQ(root->property("madeCase").toInt(), 1);

  const auto keeps = [&root] {
    QVariant ok;
    QMetaObject::invokeMethod(root.get(), "delegatesKeepTheirClips", Q_RETURN_ARG(QVariant, ok));
    return ok.toBool();
  };
  EXPECT_TRUE(keeps());
  ASSERT_TRUE(f.project.remove_clip(f.clips[0]).has_value());
  ASSERT_TRUE(f.project.move_clip(f.clips[1], f.track, at(200)).has_value());
  editor.deliver(f);
  EXPECT_TRUE(keeps());
  EXPECT_EQ(root->property("created").toInt(), 4);  // no delegate was made again
}

// The pure helpers read the timeline the last projection made, with its
// rows and index, not a copy out of the models on every call; a record that
// is not that timeline is expanded as before.
TEST(Projection, HelpersReadTheRowsOfTheLastProjection) {
  Editor editor;
  Fixture f;
  editor.deliver(f);
  TimelineRows rows(&editor.state);
  const rec::TimelineView first = editor.state.project().timeline;
  const auto kept = rows.rows(first);
  ASSERT_EQ(kept, editor.state.project_models().timeline());
  EXPECT_EQ(*kept, rec::expanded(first));
  ASSERT_EQ(kept->tracks.size(), 1u);
  EXPECT_EQ(kept->tracks[0].clips.size(), 4u);
  const auto indexed = rows.indexed(first);
  EXPECT_EQ(indexed->timeline, kept);
  EXPECT_EQ(rows.indexed(first), indexed);  // built once

  ASSERT_TRUE(f.project.remove_clip(f.clips[1]).has_value());
  editor.deliver(f);
  const rec::TimelineView second = editor.state.project().timeline;
  const auto now = rows.rows(second);
  EXPECT_NE(now, kept);
  EXPECT_EQ(*now, rec::expanded(second));
  EXPECT_EQ(now->tracks[0].clips.size(), 3u);
  EXPECT_NE(rows.indexed(second), indexed);
  // A record that differs from the editor's in any field is expanded.
  rec::TimelineView made = second;
  made.fps_num = 25;
  EXPECT_NE(rows.rows(made), now);
  EXPECT_EQ(rows.rows(made)->fps_num, 25);
}

// After an edit the index of the new timeline takes the rows of the tracks
// the edit left alone from the index before it (told by their rows'
// stamps), builds the edited track's again, and answers as one built whole.
TEST(Projection, TheIndexAfterAnEditTakesTheTracksItLeftAlone) {
  Editor editor;
  Fixture f;
  const models::TrackId other = f.project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  for (const std::int64_t start : {0, 40}) ASSERT_TRUE(f.project.add_clip(other, f.media, {at(0), at(30)}, at(start)));
  editor.deliver(f);
  TimelineRows rows(&editor.state);
  const auto first = rows.indexed(editor.state.project().timeline);
  ASSERT_EQ(first->timeline->tracks.size(), 2u);
  const std::size_t video = first->timeline->tracks[0].id == std::to_string(f.track.value) ? 0 : 1;
  const std::size_t audio = 1 - video;

  ASSERT_TRUE(f.project.split_clip(f.clips[1], at(45)).has_value());
  editor.deliver(f);
  const auto second = rows.indexed(editor.state.project().timeline);
  ASSERT_NE(second, first);
  const TimelineIndex& taken = second->index;
  const TimelineIndex whole(*second->timeline);
  EXPECT_EQ(&taken.span(taken.row_begin(audio)), &first->index.span(first->index.row_begin(audio)));
  EXPECT_NE(&taken.span(taken.row_begin(video)), &first->index.span(first->index.row_begin(video)));
  ASSERT_EQ(taken.span_count(), whole.span_count());
  for (std::uint32_t i = 0; i < whole.span_count(); ++i) {
    EXPECT_EQ(taken.span(i).clip_id, whole.span(i).clip_id);
    EXPECT_EQ(taken.span(i).start, whole.span(i).start);
    EXPECT_EQ(taken.span(i).duration, whole.span(i).duration);
    EXPECT_EQ(taken.spans_of(taken.span(i).clip_id), whole.spans_of(whole.span(i).clip_id));
  }
}

// After each edit the timeline's end, worked out from the ends of the rows
// the edit left alone, is the end of the whole timeline.
TEST(Projection, TheEndAfterAnEditIsTheEndOfTheWholeTimeline) {
  Editor editor;
  Fixture f;
  const models::TrackId other = f.project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  std::vector<models::ClipId> others;
  for (const std::int64_t start : {0, 40})
    others.push_back(f.project.add_clip(other, f.media, {at(0), at(30)}, at(start)).value());
  struct Step {
    const char* name;
    std::function<void(Fixture&)> change;
  };
  const std::vector<Step> steps = {
      {"nothing", [](Fixture&) {}},
      {"a split on the longest track",
       [](Fixture& f) { ASSERT_TRUE(f.project.split_clip(f.clips[1], at(45)).has_value()); }},
      {"the last clip of the longest track removed",
       [](Fixture& f) { ASSERT_TRUE(f.project.remove_clip(f.clips[3]).has_value()); }},
      {"the other track made the longest",
       [&](Fixture& f) { ASSERT_TRUE(f.project.move_clip(others[1], other, at(200)).has_value()); }},
      {"a track added further on",
       [](Fixture& f) {
         const models::TrackId added = f.project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V2"));
         ASSERT_TRUE(f.project.add_clip(added, f.media, {at(0), at(30)}, at(400)).has_value());
       }},
      {"a clip moved back", [&](Fixture& f) { ASSERT_TRUE(f.project.move_clip(others[1], other, at(100)).has_value()); }},
      {"the rate changed", [](Fixture& f) { f.project.timeline.frame_rate = models::Rational{60, 1}; }},
  };
  editor.deliver(f);
  TimelineRows rows(&editor.state);
  (void)rows.end_frame(editor.state.project().timeline);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change(f);
    editor.deliver(f);
    const rec::TimelineView& timeline = editor.state.project().timeline;
    EXPECT_EQ(rows.end_frame(timeline), timeline_end_frame(*rows.rows(timeline)));
  }
}

TEST(UiRecords, CompareStylesAndColoursByValue) {
  globals::UiRecords records;
  const rec::UiTextStyle plain;
  EXPECT_TRUE(records.same_style(plain, records.make_text_style({})));
  EXPECT_FALSE(records.same_style(plain, records.make_text_style({{"stroke_on", true}})));
  EXPECT_TRUE(records.same_color(QColor("#ff0000"), QColor(255, 0, 0)));
  EXPECT_FALSE(records.same_color(QColor(255, 0, 0, 254), QColor(255, 0, 0)));
  const rec::ClipInfo red = records.make_clip({{"fill", "#80ff0000"}, {"start", 3}});
  EXPECT_EQ(red.tv_read_fill(), QColor(255, 0, 0, 128));
  EXPECT_FALSE(records.equal(QVariant::fromValue(red), QVariant::fromValue(plain)));
  EXPECT_TRUE(
      records.equal(QVariant::fromValue(red), records.modified(QVariant::fromValue(red), {})));
}

// A value of the wrong type, or a name that is no field, is an error in the
// log and leaves the field as it was.
TEST(UiRecords, WrongValuesAreLoggedAndChangeNothing) {
  struct Case {
    QVariantMap fields;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {{{"start", "x"}}, "clipInfo.start takes a number"},
      {{{"name", 5}}, "clipInfo.name takes text"},
      {{{"has_audio", 1}}, "clipInfo.has_audio takes true or false"},
      {{{"fill", "not a colour"}}, "clipInfo.fill takes a colour"},
      {{{"beats", QVariantList{1, "two"}}}, "clipInfo.beats[1] takes a number"},
      {{{"kf_scale", QVariantList{QVariantMap{{"tick", "x"}}}}},
       "clipInfo.kf_scale[0].tick takes a number"},
      {{{"style", 3}}, "clipInfo.style takes a record"},
      {{{"style", QVariantMap{{"size", true}}}}, "clipInfo.style.size takes a number"},
      {{{"strat", 4}}, "record clipInfo has no field \"strat\""},
  };
  globals::UiRecords records;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged);
    support::LogCapture log;
    QVariantMap fields = c.fields;
    fields.insert("id", "7");
    const rec::ClipInfo clip = records.make_clip(fields);
    EXPECT_TRUE(log.contains(c.logged, "tarvane_ui::records"));
    ui::ClipInfo expected;
    expected.id = "7";
    if (c.fields.contains("kf_scale")) expected.kf_scale.emplace_back();
    if (c.fields.contains("style")) expected.style = {};
    EXPECT_EQ(static_cast<const ui::ClipInfo&>(clip), expected);
  }
  support::LogCapture log;
  EXPECT_EQ(records.modified(QVariant(3), {{"start", 1}}), QVariant(3));
  EXPECT_TRUE(log.contains("is not a record", "tarvane_ui::records"));
}

}  // namespace
}  // namespace tarvane::shell
