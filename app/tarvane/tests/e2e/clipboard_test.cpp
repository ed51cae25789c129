// A clipboard that outlives the project: a clip copied with Ctrl+C in one
// project, another project opened in the same editor, and Ctrl+V there
// places the clip with its look and keys, its file joining that project's
// pool; the saved file holds all of it and one Ctrl+Z takes all of it back.
// Then the other way. Clips of tracks the other project lacks come on new
// tracks named as tracks added there by hand.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using workers::testing::media;
using workers::testing::run_ffmpeg;

json read_json(const fs::path& path) { return json::parse(std::ifstream(path)); }

// Every clip object of a saved project (an object with "timeline" and "transform").
std::vector<json> saved_clips(const json& doc) {
  std::vector<json> out;
  const std::function<void(const json&)> visit = [&](const json& node) {
    if (node.is_object() && node.contains("timeline") && node.contains("transform")) out.push_back(node);
    for (const auto& child : node) {
      if (child.is_structured()) visit(child);
    }
  };
  visit(doc);
  return out;
}

// The file names of a saved project's pool.
std::set<std::string> saved_media(const json& doc) {
  std::set<std::string> names;
  for (const auto& entry : doc.at("media")) {  // [id, item]
    names.insert(fs::path(entry.at(1).at("path").get<std::string>()).filename().string());
  }
  return names;
}

// Opens `project` with Ctrl+O, as from the Open dialog.
void open_project(Editor& editor, const fs::path& project) {
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project_path === '%1'"
                                             " && EditorState.project.timeline.tracks.count > 0")
                                  .arg(QString::fromStdString(project.string()))));
}

// The number of clips the open project holds.
int clip_count(Editor& editor) {
  return editor
      .eval(QStringLiteral("(function() { const t = EditorState.project.timeline.tracks; let n = 0;"
                           " for (let i = 0; i < t.count; ++i) n += t.get(i).clips.count; return n })()"))
      .toInt();
}

// Selects the clip of the main lane and copies it with Ctrl+C.
void copy_main_clip(Editor& editor) {
  const QString id = editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id")).toString();
  ASSERT_FALSE(id.isEmpty());
  select_on_timeline(editor, id);
  editor.key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorCommands.can_paste()")));
}

// Pastes with Ctrl+V at `frame`, saves with Ctrl+S and returns the saved file.
json paste_and_save(Editor& editor, const fs::path& project, int frame, int clips_before) {
  seek(editor, frame);
  editor.key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(wait_until([&] { return clip_count(editor) > clips_before; })) << clip_count(editor);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(editor.wait_for(QStringLiteral("!EditorState.project_dirty")));
  return read_json(project);
}

TEST(Clipboard, ClipsCopiedInOneProjectPasteIntoAnotherWithTheirLookKeysAndFile) {
  TempHome home("clipboard");
  const fs::path red = media().video;
  const fs::path bars = home.path() / "bars.mp4";
  ASSERT_TRUE(run_ffmpeg("-f lavfi -i testsrc=s=160x90:r=25:d=2 -c:v libx264 -pix_fmt yuv420p '" + bars.string() + "'"));
  const fs::path a = home.path() / "a.tarvane";
  const fs::path b = home.path() / "b.tarvane";
  ASSERT_NO_FATAL_FAILURE(save_project_of_clip(red, a));
  ASSERT_NO_FATAL_FAILURE(save_project_of_clip(bars, b));
  // A's picture has a look and keys of its own.
  {
    json doc = read_json(a);
    bool set = false;
    const std::function<void(json&)> look = [&](json& node) {
      if (node.is_object() && node.contains("transform") && node.contains("timeline") && !set) {
        node["transform"]["opacity"] = 0.5;
        node["transform"]["rotation"] = json{{"kf", json::array({json{{"t", 2}, {"v", 30.0}}, json{{"t", 10}, {"v", 0.0}}})}};
        set = true;
      }
      for (auto& child : node) {
        if (child.is_structured()) look(child);
      }
    };
    look(doc);
    ASSERT_TRUE(set);
    std::ofstream(a) << doc.dump();
  }
  const int b_clips = static_cast<int>(saved_clips(read_json(b)).size());
  ASSERT_GE(b_clips, 1);

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_NO_FATAL_FAILURE(open_project(editor, a));
  ASSERT_NO_FATAL_FAILURE(copy_main_clip(editor));
  const int a_clips = clip_count(editor);

  // A to B: the clip joins B with its look and keys, red.mp4 joins B's pool.
  ASSERT_NO_FATAL_FAILURE(open_project(editor, b));
  const json saved = paste_and_save(editor, b, 50, b_clips);  // at the end of B's 2 s
  EXPECT_EQ(saved_media(saved), (std::set<std::string>{red.filename().string(), bars.filename().string()}));
  const std::vector<json> clips = saved_clips(saved);
  EXPECT_GT(static_cast<int>(clips.size()), b_clips);
  int with_look = 0;
  for (const json& clip : clips) {
    const json& t = clip.at("transform");
    if (t.at("opacity") == 0.5 && t.at("rotation").is_object() && t.at("rotation").at("kf").size() == 2) ++with_look;
  }
  EXPECT_EQ(with_look, 1) << saved.dump();

  // One Ctrl+Z takes back the clips and the file they brought.
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 1")));
  EXPECT_EQ(clip_count(editor), b_clips);
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.media.get(0).name")).toString(),
            QString::fromStdString(bars.stem().string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!EditorState.project_dirty")));

  // B to A: bars.mp4 joins A's pool.
  ASSERT_NO_FATAL_FAILURE(copy_main_clip(editor));
  ASSERT_NO_FATAL_FAILURE(open_project(editor, a));
  const json back = paste_and_save(editor, a, 25, a_clips);  // at the end of A's 1 s
  EXPECT_EQ(saved_media(back), (std::set<std::string>{red.filename().string(), bars.filename().string()}));
  EXPECT_GT(static_cast<int>(saved_clips(back).size()), a_clips);
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 1")));
  EXPECT_EQ(clip_count(editor), a_clips);
}

// A 30 fps clip copied, then Ctrl+N and Ctrl+V: the new project, which
// holds no pictures, takes the clip's 30 fps and frame, as a drop of its file
// would, and the clip keeps its length; one Ctrl+Z takes back the clip, its
// file and the rate.
TEST(Clipboard, AClipPastedIntoAnEmptyProjectGivesItTheClipsFormat) {
  TempHome home("clipboard-rate");
  const fs::path bars = home.path() / "bars30.mp4";
  ASSERT_TRUE(run_ffmpeg("-f lavfi -i testsrc=s=160x90:r=30:d=2 -c:v libx264 -pix_fmt yuv420p '" + bars.string() + "'"));
  const fs::path a = home.path() / "a.tarvane";
  ASSERT_NO_FATAL_FAILURE(save_project_of_clip(bars, a));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_NO_FATAL_FAILURE(open_project(editor, a));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.fps_num === 30")));
  ASSERT_NO_FATAL_FAILURE(copy_main_clip(editor));
  ASSERT_TRUE(editor.new_project());
  const QVariant rate_before = editor.eval(QStringLiteral("EditorState.project.timeline.fps_num"));
  ASSERT_NE(rate_before.toInt(), 30);
  editor.key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(wait_until([&] { return clip_count(editor) == 1; }));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.fps_num === 30 && "
                                             "EditorState.project.timeline.fps_den === 1 && "
                                             "EditorState.project.timeline.canvas_width === 160")));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).duration")).toInt(),
            60);
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 0")));
  EXPECT_EQ(clip_count(editor), 0);
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.fps_num")), rate_before);
}

// A project of V1 and V2 over A1 and A2, a second of footage on V2 and on
// A2; another of V1 and A1 alone. Both copied from the first and pasted in
// the other: V2 comes on top and A2 below A1, as tracks added there would.
TEST(Clipboard, ClipsOfTracksTheOtherProjectLacksComeOnTracksNamedForTheirPlace) {
  TempHome home("clipboard-tracks");
  const fs::path talk = home.path() / "talk.mp4";
  ASSERT_TRUE(run_ffmpeg("-f lavfi -i testsrc=size=160x90:rate=24:duration=1 -f lavfi -i sine=duration=1 "
                         "-pix_fmt yuv420p -c:a aac -shortest '" + talk.string() + "'"));
  const models::Rational rate{24, 1};
  const auto write = [&](const fs::path& file, bool second_tracks) {
    models::Project p = models::Project::new_("tracks", rate);
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = talk;
    m.width = 160;
    m.height = 90;
    m.frame_rate = rate;
    m.duration = {24, rate};
    m.has_audio = true;
    const models::MediaId media = p.insert_media(m);
    const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
    const models::TimeRange second{{0, rate}, {24, rate}};
    ASSERT_TRUE(p.add_clip(v1, media, second, {0, rate}).has_value());
    if (!second_tracks) {
      ASSERT_TRUE(p.add_clip(a1, media, second, {0, rate}).has_value());
    } else {
      const auto v2 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V2"));
      const auto a2 = p.timeline.insert_track_at(models::Track::new_(models::TrackKind::Audio, "A2"), 0);
      ASSERT_TRUE(p.add_clip(v2, media, second, {0, rate}).has_value());
      ASSERT_TRUE(p.add_clip(a2, media, second, {0, rate}).has_value());
    }
    ASSERT_TRUE(models::persist::write_project(p, file).has_value());
  };
  const fs::path a = home.path() / "a.tarvane";
  const fs::path b = home.path() / "b.tarvane";
  ASSERT_NO_FATAL_FAILURE(write(a, true));
  ASSERT_NO_FATAL_FAILURE(write(b, false));

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_NO_FATAL_FAILURE(open_project(editor, a));
  const QString rows = QStringLiteral("EditorState.project.timeline.tracks");
  ASSERT_EQ(editor.eval(QStringLiteral("[0, 1, 2, 3].map(i => %1.get(i).name).join(' ')").arg(rows)).toString(),
            QStringLiteral("V2 V1 A1 A2"));
  const QString on_v2 = editor.eval(rows + QStringLiteral(".get(0).clips.get(0).id")).toString();
  const QString on_a2 = editor.eval(rows + QStringLiteral(".get(3).clips.get(0).id")).toString();
  select_on_timeline(editor, on_v2);
  editor.click(clip_item(editor, on_a2), std::nullopt, Qt::ShiftModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.selected_clips.length === 2")));
  editor.key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorCommands.can_paste()")));

  ASSERT_NO_FATAL_FAILURE(open_project(editor, b));
  seek(editor, 0);
  editor.key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(rows + QStringLiteral(".count === 4")));
  EXPECT_EQ(editor.eval(QStringLiteral("[0, 1, 2, 3].map(i => %1.get(i).name + ':' + %1.get(i).clips.count)"
                                       ".join(' ')")
                            .arg(rows))
                .toString(),
            QStringLiteral("V2:1 V1:1 A1:1 A2:1"));
}

}  // namespace
}  // namespace tarvane::e2e
