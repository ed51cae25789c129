// A locked track keeps its clips where they are, whatever edit reaches for
// them in the real window: a paste onto it (a ripple paste onto the locked
// main lane, a block paste onto a locked B-roll track), Delete, Ctrl+X and
// Ctrl+D of a selection made before the lock, and the magnet switched on over
// a locked main lane with gaps. Each route changes what it may elsewhere (a
// delete that would part a locked clip from its sound changes nothing); the
// locked track's clips, read from the saved project, are as they were.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "short_media.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace locked_track_edits {

namespace fs = std::filesystem;

constexpr models::Rational kRate{24, 1};

// The clips a route picks and sees, by their names in the fixture.
struct Fixture {
  std::map<std::string, QString> ids;  // "p1", "p2" on V1, "b" on V2, "t" on T1
};

// V1, the main lane, with gaps: pictures p1 at 1 s and p2 at 2.5 s, each
// linked to its sound on A1; the B-roll clip b on V2 at 1 s and the text t
// on T1 at 1 s. Saved to `file` and opened in `editor`.
Fixture open_fixture(Editor& editor, const fs::path& home, const fs::path& file) {
  models::Project p = models::Project::new_("locked", kRate);
  const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto v2 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V2"));
  const auto t1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Text, "T1"));
  const auto media =
      add_one_second_file(p, home / "talk.mp4",
                          "-f lavfi -i color=c=0x3060a0:size=160x90:rate=25:duration=1 -f lavfi -i "
                          "sine=frequency=440:duration=1 -c:a aac -shortest",
                          true);
  const models::TimeRange source{{0, {25, 1}}, {25, {25, 1}}};
  Fixture out;
  for (const auto& [name, at, group] : {std::tuple{"p1", 24, 1}, std::tuple{"p2", 60, 2}}) {
    const auto picture = p.add_clip(v1, media, source, {at, kRate});
    const auto sound = p.add_clip(a1, media, source, {at, kRate});
    if (!picture || !sound) return {};
    p.clip_mut(*picture)->link = static_cast<std::uint64_t>(group);
    p.clip_mut(*picture)->audio_detached = true;
    p.clip_mut(*sound)->link = static_cast<std::uint64_t>(group);
    out.ids[name] = QString::number(picture->value);
  }
  const auto broll = p.add_clip(v2, media, source, {24, kRate});
  const auto text =
      p.add_generated(t1, models::Generator::Text{"words", {}}, {{24, kRate}, {24, kRate}});
  if (!broll || !text) return {};
  out.ids["b"] = QString::number(broll->value);
  out.ids["t"] = QString::number(text->value);
  if (!models::persist::write_project(p, file)) return {};
  editor.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  if (!editor.wait_for(
          QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 4"
                         " && TimelineState.magnet && TimelineState.linkage")))
    return {};
  return out;
}

// Each track's clips as saved, by the track's name: start and length in ticks.
std::map<std::string, std::vector<std::pair<std::int64_t, std::int64_t>>> saved_tracks(
    const fs::path& file) {
  std::map<std::string, std::vector<std::pair<std::int64_t, std::int64_t>>> out;
  const auto saved = models::persist::read_project(file);
  EXPECT_TRUE(saved) << (saved ? "" : saved.error().message());
  if (!saved) return out;
  for (const auto& [id, track] : saved->timeline.tracks) {
    auto& clips = out[track.name];
    for (const models::Clip* clip : track.clips_sorted())
      clips.emplace_back(clip->timeline.start.value, clip->timeline.duration.value);
  }
  return out;
}

std::size_t clip_count(
    const std::map<std::string, std::vector<std::pair<std::int64_t, std::int64_t>>>& tracks) {
  std::size_t n = 0;
  for (const auto& [name, clips] : tracks) n += clips.size();
  return n;
}

enum class Edit : std::uint8_t { Paste, Delete, Cut, Duplicate, MagnetOn };

struct Route {
  const char* name;
  // Clicked before the lock, the first plainly, the rest with Shift; copied
  // with Ctrl+C for a paste.
  std::vector<const char*> picks;
  const char* locked;
  Edit edit;
  // The clips the project gains (or loses) elsewhere.
  int clips_gained;
};

// A failing case is named by its route.
void PrintTo(const Route& route, std::ostream* out) { *out << route.name; }

class LockedTrackEdits : public ::testing::TestWithParam<Route> {};

TEST_P(LockedTrackEdits, LeaveTheLockedTracksClipsWhereTheyAre) {
  const Route& route = GetParam();
  TempHome home{"locked-track-edits"};
  Editor editor;
  ASSERT_TRUE(editor.started());
  const fs::path file = home.path() / "locked.tarvane";
  const Fixture fixture = open_fixture(editor, home.path(), file);
  ASSERT_EQ(fixture.ids.size(), 4U);
  const auto save = [&] {
    editor.key(Qt::Key_S, Qt::ControlModifier);
    return editor.wait_for(
        QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty"));
  };

  for (std::size_t i = 0; i < route.picks.size(); ++i) {
    const QString id = fixture.ids.at(route.picks[i]);
    if (i == 0) {
      ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor, id));
    } else {
      editor.click(clip_item(editor, id), QPointF(20, 20), Qt::ShiftModifier);
      ASSERT_TRUE(editor.wait_for(
          QStringLiteral("TimelineState.selected_clips.indexOf('%1') >= 0").arg(id)));
    }
  }
  if (route.edit == Edit::Paste) {
    editor.key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorCommands.can_paste()")));
  }
  QQuickItem* magnet = editor.await_item(QStringLiteral("magnet_button"));
  ASSERT_NE(magnet, nullptr);
  if (route.edit == Edit::MagnetOn) {
    editor.click(magnet);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("!TimelineState.magnet")));
  }
  ASSERT_NO_FATAL_FAILURE(lock_track(editor, QString::fromUtf8(route.locked)));
  ASSERT_TRUE(save());
  const auto before = saved_tracks(file);

  switch (route.edit) {
    case Edit::Paste:
      editor.key(Qt::Key_Home);
      ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === 0")));
      editor.key(Qt::Key_V, Qt::ControlModifier);
      break;
    case Edit::Delete:
      editor.key(Qt::Key_Delete);
      break;
    case Edit::Cut:
      editor.key(Qt::Key_X, Qt::ControlModifier);
      break;
    case Edit::Duplicate:
      editor.key(Qt::Key_D, Qt::ControlModifier);
      break;
    case Edit::MagnetOn:
      editor.click(magnet);
      ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.magnet")));
      break;
  }
  const int want = static_cast<int>(clip_count(before)) + route.clips_gained;
  const QString count = QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks; let n = 0;"
      " for (let i = 0; i < t.count; ++i) n += t.get(i).clips.count; return n })()");
  EXPECT_TRUE(editor.wait_for(count + QStringLiteral(" === %1").arg(want)))
      << route.name << ": " << editor.eval(count).toInt() << " clips, not " << want << "; "
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  ASSERT_TRUE(save());
  const auto after = saved_tracks(file);
  EXPECT_EQ(after.at(route.locked), before.at(route.locked)) << route.name;
  EXPECT_EQ(static_cast<int>(clip_count(after)), want) << route.name;
}

INSTANTIATE_TEST_SUITE_P(
    Routes, LockedTrackEdits,
    ::testing::Values(
        // The copy of p2 and its sound go to a new track and to A1 at 0.
        Route{"ripple paste onto the locked main lane", {"p2"}, "V1", Edit::Paste, 2},
        // The copy of b goes to a new track.
        Route{"block paste onto a locked B-roll track", {"b"}, "V2", Edit::Paste, 1},
        // p1 leaves the selection when V1 is locked; its sound, which would
        // part from it with Link on, refuses the delete: b stays too.
        Route{"delete of a selection made before the lock", {"p1", "b"}, "V1", Edit::Delete, 0},
        Route{"cut of a selection made before the lock", {"p1", "b"}, "V1", Edit::Cut, 0},
        // t leaves the selection when T1 is locked; b is copied.
        Route{
            "duplicate of a selection made before the lock", {"t", "b"}, "T1", Edit::Duplicate, 1},
        Route{"the magnet on over a locked main lane with gaps", {}, "V1", Edit::MagnetOn, 0}),
    [](const ::testing::TestParamInfo<Route>& info) {
      std::string name;
      for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace locked_track_edits
}  // namespace tarvane::e2e
