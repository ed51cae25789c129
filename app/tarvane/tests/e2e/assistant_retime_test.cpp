// The assistant's speed change next to the inspector's, in the real window:
// three answers on V1 joined by crossfades, each linked to its sound on A1.
// "Play the second answer twice as fast" is asked of the model (a script on
// loopback) and its plan applied, and the same 2x is chosen in the
// inspector; the saved lanes come out alike, with the magnet on (the lane
// closes up and both crossfades stay) and off (the later answers stay, and
// the crossfade that no longer joins two answers goes, which the chat and,
// after the inspector's 2x, a notice of the window say in the same words).
// One Ctrl+Z takes the plan back, crossfades and all.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>

#include "chat_replies.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "short_media.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/testing/loopback_server.hpp"

namespace tarvane::e2e::assistant_retime {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr models::Rational kRate{24, 1};
constexpr std::int64_t kAnswer = 144;  // each answer is 6 s

// Three answers of a 6 s take end to end on V1, crossfaded into each other,
// each linked to its sound beside it on A1; saved at `file`.
void save_crossfaded_answers(const TempHome& home, const fs::path& file) {
  models::Project p = models::Project::new_("interview", kRate);
  const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto take =
      add_short_file(p, home.path() / "take.mp4",
                     "-f lavfi -i testsrc2=size=160x90:rate=25:duration=6 -f lavfi -i "
                     "sine=frequency=440:sample_rate=48000:duration=6 -c:a aac -ac 2",
                     6, true);
  const models::TimeRange whole{{0, {25, 1}}, {150, {25, 1}}};
  std::vector<models::ClipId> pictures;
  for (std::int64_t i = 0; i < 3; ++i) {
    const auto picture = p.add_clip(v1, take, whole, {kAnswer * i, kRate});
    const auto sound = p.add_clip(a1, take, whole, {kAnswer * i, kRate});
    ASSERT_TRUE(picture.has_value() && sound.has_value());
    p.clip_mut(*picture)->link = static_cast<std::uint64_t>(i + 1);
    p.clip_mut(*picture)->audio_detached = true;
    p.clip_mut(*sound)->link = static_cast<std::uint64_t>(i + 1);
    pictures.push_back(*picture);
  }
  ASSERT_TRUE(p.add_transition(pictures[0], "crossfade").has_value());
  ASSERT_TRUE(p.add_transition(pictures[1], "crossfade").has_value());
  ASSERT_TRUE(models::persist::write_project(p, file).has_value());
}

// Each track of the project saved at `file` as "name: id@start+length ...",
// then its transitions as "left>right", one track a line.
std::string lanes_as_saved(const fs::path& file) {
  const auto saved = models::persist::read_project(file);
  if (!saved) return "unreadable: " + saved.error().message();
  std::string out;
  for (const models::TrackId id : saved->timeline.order) {
    const models::Track* track = saved->timeline.track(id);
    out += track->name + ":";
    for (const models::Clip* clip : track->clips_sorted())
      out += fmt::format(" {}@{}+{}", clip->id.value, clip->timeline.start.value,
                         clip->timeline.duration.value);
    for (const models::Transition& t : track->transitions)
      out += fmt::format(" {}>{}", t.left.value, t.right.value);
    out += "\n";
  }
  return out;
}

// Saves the open project under its own name; true once it is saved.
bool save(Editor& editor) {
  editor.key(Qt::Key_S, Qt::ControlModifier);
  return editor.wait_for(
      QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty"));
}

TEST(AssistantRetime, ASpeedChangeLeavesTheLanesAsTheInspectorsDoesWithTheMagnetOnOrOff) {
  TempHome home{"assistant-retime"};
  const fs::path file = home.path() / "interview.tarvane";
  save_crossfaded_answers(home, file);
  if (::testing::Test::HasFatalFailure()) return;

  std::atomic<long long> second{0};
  testing::LoopbackServer chat;
  chat.answer([&](const httplib::Request& request, httplib::Response& response) {
    const json last = last_message(request.body);
    if (last.is_object() && last.value("role", "") == "tool") {
      response.set_content(said("The second answer plays twice as fast."), "text/event-stream");
      return;
    }
    response.set_content(tool_call("set_clip_speed", {{"clip", second.load()}, {"speed", 2}}),
                         "text/event-stream");
  });
  use_chat_server(home, chat.base_url());

  Editor editor;
  ASSERT_TRUE(editor.started());
  editor.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 2")));
  const QString pictures = track_expr(QStringLiteral("V1")) + QStringLiteral(".clips");
  const QString first = editor.eval(pictures + QStringLiteral(".get(0).id")).toString();
  const QString middle = editor.eval(pictures + QStringLiteral(".get(1).id")).toString();
  const QString third = editor.eval(pictures + QStringLiteral(".get(2).id")).toString();
  second = middle.toLongLong();
  ASSERT_NE(second.load(), 0);
  const std::string as_opened = lanes_as_saved(file);
  const auto rows = [&] { return chat_rows(editor).toStdString(); };
  const QString middle_at_2x =
      clip_expr(middle) + QStringLiteral(".duration === %1").arg(kAnswer / 2);
  const QString middle_whole = clip_expr(middle) + QStringLiteral(".duration === %1").arg(kAnswer);
  // The answers are all of take.mp4, which the timeline names "take".
  const QString gone_notice = QStringLiteral(
      "EditorState.notice_title === 'Transition removed' && EditorState.error_message === "
      "'The crossfade between \"take\" and \"take\" goes: the two clips no longer meet.'");
  const auto notice = [&] {
    return editor
        .eval(QStringLiteral("EditorState.notice_title + ': ' + EditorState.error_message"))
        .toString();
  };

  const struct {
    bool magnet;
    std::int64_t third_starts;    // after the 2x, in ticks
    std::string third_crossfade;  // the crossfade into the third answer, "" when it went
    bool said_gone;               // the chat and the window say a crossfade went
  } cases[] = {
      {true, kAnswer + kAnswer / 2, middle.toStdString() + ">" + third.toStdString(), false},
      {false, 2 * kAnswer, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.magnet ? "magnet on" : "magnet off");
    if (editor.eval(QStringLiteral("TimelineState.magnet")).toBool() != c.magnet) {
      editor.click(editor.await_item(QStringLiteral("magnet_button")));
      ASSERT_TRUE(editor.wait_for(
          QStringLiteral("TimelineState.magnet === %1").arg(c.magnet ? "true" : "false")));
    }

    // 2x in the inspector's Speed section, then one Ctrl+Z.
    // At its middle: its edges lie under the crossfades.
    select_on_timeline(editor, middle, std::nullopt);
    QQuickItem* speed = editor.await_item(QStringLiteral("VisualSpeedBranch"));
    ASSERT_NE(speed, nullptr);
    scroll_into_view(editor, editor.item(QStringLiteral("rate_select"), speed));
    choose(editor, speed, QStringLiteral("rate_select"), QStringLiteral("2x"));
    ASSERT_TRUE(editor.wait_for(middle_at_2x));
    if (c.said_gone) {
      EXPECT_TRUE(editor.wait_for(gone_notice)) << notice().toStdString();
      editor.key(Qt::Key_Escape);
    }
    ASSERT_TRUE(save(editor));
    EXPECT_TRUE(editor.eval(QStringLiteral("EditorState.error_message")).toString().isEmpty())
        << notice().toStdString();
    const std::string by_inspector = lanes_as_saved(file);
    editor.key(Qt::Key_Escape);
    editor.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(middle_whole));

    // The same asked of the assistant.
    QQuickItem* input = editor.await_item(QStringLiteral("prompt_input"));
    ASSERT_NE(input, nullptr);
    editor.click(input);
    editor.type(QStringLiteral("play the second answer twice as fast"));
    editor.key(Qt::Key_Return);
    QQuickItem* card = editor.await_item(QStringLiteral("AssistantPlanCard"));
    ASSERT_NE(card, nullptr) << rows();
    editor.click(editor.item(QStringLiteral("apply_button"), card));
    ASSERT_TRUE(editor.wait_for(middle_at_2x)) << rows();
    ASSERT_TRUE(save(editor));
    const std::string by_assistant = lanes_as_saved(file);
    EXPECT_EQ(by_assistant, by_inspector);
    EXPECT_EQ(editor.eval(clip_expr(third) + QStringLiteral(".start")).toLongLong(),
              c.third_starts);
    EXPECT_NE(by_assistant.find(first.toStdString() + ">" + middle.toStdString()),
              std::string::npos)
        << by_assistant;
    if (!c.third_crossfade.empty()) {
      EXPECT_NE(by_assistant.find(c.third_crossfade), std::string::npos) << by_assistant;
    } else {
      EXPECT_EQ(by_assistant.find(middle.toStdString() + ">"), std::string::npos) << by_assistant;
    }
    const std::string gone = fmt::format("the crossfade between clip {} and clip {} goes",
                                         middle.toStdString(), third.toStdString());
    EXPECT_EQ(rows().find(gone) != std::string::npos, c.said_gone) << rows();

    // One Ctrl+Z right after: the lanes as they were, crossfades and all.
    editor.key(Qt::Key_Escape);
    editor.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(middle_whole));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(lanes_as_saved(file), as_opened);
  }
}

}  // namespace
}  // namespace tarvane::e2e::assistant_retime
