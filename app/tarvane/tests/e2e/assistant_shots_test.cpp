// The assistant picks B-roll by what the shots show, in the real window: an
// interview on one track and a B-roll file of five shots on another, the
// B-roll's shots found on import and described from the clip menu (a chat
// server on loopback that takes pictures); then "use the three steadiest
// shots of the mug as B-roll over the interview" through the assistant
// panel, answered by a scripted chat server that reads get_shots and places
// the three steadiest red shots. The plan is previewed, applied as one undo
// step, and the saved project holds exactly those shots' ranges.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

#include "chat_replies.hpp"
#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/testing/loopback_server.hpp"
#include "tarvane/testing/vision_server.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string tool_calls_answer(const std::vector<std::pair<std::string, json>>& calls) {
  json list = json::array();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    list.push_back(
        {{"index", i},
         {"id", "call_" + std::to_string(i)},
         {"function", {{"name", calls[i].first}, {"arguments", calls[i].second.dump()}}}});
  }
  return sse({{"choices", {{{"index", 0}, {"delta", {{"tool_calls", list}}}}}}}) +
         sse({{"choices",
               {{{"index", 0}, {"delta", json::object()}, {"finish_reason", "tool_calls"}}}}}) +
         "data: [DONE]\n\n";
}

// 5 shots of 2 s at 30 fps, 320x180, each a pattern with a box at its middle:
// a steady red one, a blue one, a shaky red one (a crop that jumps each
// frame), and two more steady red ones.
bool make_broll(const fs::path& file) {
  const std::string s = "s=320x180:r=30:d=2";
  const auto box = [](const char* colour) {
    return std::string(",drawbox=x=iw/4:y=ih/4:w=iw/2:h=ih/2:color=") + colour + ":t=fill";
  };
  const std::string graph =
      "testsrc2=" + s + box("red") + "[a];smptebars=" + s + box("blue") +
      "[b];testsrc2=s=480x270:r=30:d=2" + box("red") +
      ",crop=320:180:x='80+60*sin(n*2.1)':y='45+40*cos(n*1.3)'[c];rgbtestsrc=" + s + box("red") +
      "[d];testsrc=" + s + box("red") + "[e];[a][b][c][d][e]concat=n=5:v=1:a=0,format=yuv420p[out]";
  return workers::testing::run_ffmpeg("-filter_complex \"" + graph +
                                      "\" -map \"[out]\" -c:v libx264 -preset veryfast -crf 16 '" +
                                      file.string() + "'");
}

// The JSON of the newest tool answer in a chat request; null when there is none.
json last_tool_answer(const std::string& body) {
  const json request = json::parse(body, nullptr, false);
  if (!request.is_object() || !request.contains("messages")) return nullptr;
  const json& messages = request["messages"];
  for (auto m = messages.rbegin(); m != messages.rend(); ++m) {
    if (m->value("role", "") == "tool") return json::parse(m->value("content", ""), nullptr, false);
    if (m->value("role", "") == "user") return nullptr;
  }
  return nullptr;
}

TEST(AssistantShots, TheThreeSteadiestShotsOfTheMugArePlacedOverTheInterviewToTheFrame) {
  TempHome home("assistant-shots");
  testing::VisionServer vision;
  // What the scripted model is told of the project, and what it placed.
  std::mutex mutex;
  std::uint64_t broll_clip = 0;
  std::uint64_t broll_track = 0;
  std::uint64_t broll_media = 0;
  std::vector<std::pair<double, double>> placed;  // source seconds of the shots it picked
  testing::LoopbackServer chat;
  chat.answer([&](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard lock(mutex);
    const json tool = last_tool_answer(request.body);
    if (tool.is_null()) {
      response.set_content(tool_calls_answer({{"get_shots", {{"clip_id", broll_clip}}}}),
                           "text/event-stream");
      return;
    }
    if (!tool.contains("shots")) {
      response.set_content(said("Placed the three steadiest shots of the mug."),
                           "text/event-stream");
      return;
    }
    std::vector<json> mug;
    for (const json& shot : tool["shots"]) {
      if (shot.value("description", "").find("red") != std::string::npos) mug.push_back(shot);
    }
    std::stable_sort(mug.begin(), mug.end(), [](const json& a, const json& b) {
      return a["steadiness"] > b["steadiness"];
    });
    std::vector<std::pair<std::string, json>> plan = {{"remove_clip", {{"clip", broll_clip}}}};
    double at = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(3, mug.size()); ++i) {
      const double from = mug[i]["source_start"];
      const double to = mug[i]["source_end"];
      placed.emplace_back(from, to);
      plan.push_back({"add_clip",
                      {{"track", broll_track},
                       {"media", broll_media},
                       {"source_start", from},
                       {"source_duration", to - from},
                       {"start", at}}});
      at += to - from;
    }
    response.set_content(tool_calls_answer(plan), "text/event-stream");
  });
  fs::create_directories(home.path() / ".tarvane");
  std::ofstream(home.path() / ".tarvane" / "config.toml")
      << "[ai]\nbase_url = \"" << chat.base_url()
      << "\"\nmodel = \"planner\"\n\n[vision]\nbase_url = \"" << vision.base_url()
      << "\"\nmodel = \"llava\"\n";

  const fs::path interview = home.path() / "interview.mp4";
  const fs::path broll = home.path() / "broll.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc=s=320x180:r=30:d=12 -c:v libx264 -preset ultrafast "
      "-pix_fmt yuv420p '" +
      interview.string() + "'"));
  ASSERT_TRUE(make_broll(broll));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(interview));
  editor.file_answers.push_back(QString::fromStdString(broll.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  (void)editor.eval(QStringLiteral(
      "EditorState.drop_media(EditorState.project.media.get(1).id, '', 0, 0, false)"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  // The track and clip that play the B-roll.
  const QString find = QStringLiteral(
      "(function() { const t = EditorState.project.timeline.tracks; for (let i = 0; i < t.count; "
      "++i) {"
      " const c = t.get(i).clips; if (c.count > 0 && c.get(0).media === "
      "EditorState.project.media.get(1).id)"
      " return i; } return -1 })()");
  const int lane = editor.eval(find).toInt();
  ASSERT_GE(lane, 0);
  const QString track = QStringLiteral("EditorState.project.timeline.tracks.get(%1)").arg(lane);
  const QString clip = editor.eval(track + QStringLiteral(".clips.get(0).id")).toString();
  {
    std::lock_guard lock(mutex);
    broll_clip = clip.toULongLong();
    broll_track = editor.eval(track + QStringLiteral(".id")).toString().toULongLong();
    broll_media =
        editor.eval(QStringLiteral("EditorState.project.media.get(1).id")).toString().toULongLong();
  }

  // Its shots found on import, then described from the clip menu.
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("EditorState.project.media.get(1).shot_marks.length === 4"),
                      std::chrono::seconds(180)))
      << editor.eval(QStringLiteral("EditorState.project.media.get(1).shot_marks.length")).toInt();
  editor.click(editor.await_item(QStringLiteral("fit_button")));
  editor.settle();
  editor.click(clip_item(editor, clip), QPointF(10, 20), Qt::NoModifier, Qt::RightButton);
  QQuickItem* describe = editor.await_item(QStringLiteral("clip_menu_describe_footage"));
  ASSERT_NE(describe, nullptr);
  editor.click(describe);
  const QString lines =
      QStringLiteral("EditorState.project.media.get(1).shot_descriptions.join('|')");
  ASSERT_TRUE(editor.wait_for(
      lines + QStringLiteral(" === 'a red picture|a blue picture|a red picture|a red "
                             "picture|a red picture'"),
      std::chrono::seconds(120)))
      << editor.eval(lines).toString().toStdString() << " "
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();

  // The prompt, the plan previewed, then applied as one step.
  QQuickItem* input = editor.await_item(QStringLiteral("prompt_input"));
  ASSERT_NE(input, nullptr);
  editor.click(input);
  editor.type(
      QStringLiteral("use the three steadiest shots of the mug as B-roll over the interview"));
  editor.key(Qt::Key_Return);
  QQuickItem* card = editor.await_item(QStringLiteral("AssistantPlanCard"));
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(editor.eval(track + QStringLiteral(".clips.count")).toInt(), 1);
  editor.click(editor.item(QStringLiteral("apply_button"), card));
  ASSERT_TRUE(editor.wait_for(track + QStringLiteral(".clips.count === 3")));
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(track + QStringLiteral(".clips.count === 1 && ") + track +
                              QStringLiteral(".clips.get(0).id === '") + clip +
                              QStringLiteral("'")));
  editor.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(editor.wait_for(track + QStringLiteral(".clips.count === 3")));

  // The saved project: three clips, each exactly a steady red shot of the file.
  const fs::path project = home.path() / "broll.tarvane";
  ASSERT_TRUE(save_as(editor, project));
  const auto saved = models::persist::read_project(project);
  ASSERT_TRUE(saved) << saved.error().message();
  const models::MediaSource* media = saved->media(models::MediaId{broll_media});
  ASSERT_NE(media, nullptr);
  ASSERT_NE(media->analysis.shots(), nullptr);
  const std::vector<models::Shot>& shots = *media->analysis.shots();
  ASSERT_EQ(shots.size(), 5U);
  const models::Track* lane_track = saved->timeline.track(models::TrackId{broll_track});
  ASSERT_NE(lane_track, nullptr);
  const auto clips = lane_track->clips_sorted();
  ASSERT_EQ(clips.size(), 3U);
  std::int64_t next = 0;
  for (const models::Clip* c : clips) {
    const auto& source = c->content.media()->source;
    const auto shot = std::ranges::find_if(shots, [&](const models::Shot& s) {
      return s.start == source.start.value && s.end == source.end_value();
    });
    ASSERT_NE(shot, shots.end()) << source.start.value << "+" << source.duration.value;
    EXPECT_EQ(shot->description, "a red picture");
    EXPECT_EQ(c->timeline.start.value, next);
    next = c->timeline.end_value();
  }
  // The shaky shot is the one red shot left out.
  const auto shaky = std::ranges::min_element(shots, {}, &models::Shot::steadiness);
  EXPECT_EQ(shaky->start, shots[2].start);
  for (const models::Clip* c : clips)
    EXPECT_NE(c->content.media()->source.start.value, shaky->start);
  std::lock_guard lock(mutex);
  EXPECT_EQ(placed.size(), 3U);
}

}  // namespace
}  // namespace tarvane::e2e
