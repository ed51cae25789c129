// An assistant's plan that edits linked answers, in the real window: three
// answers on V1, each linked to its sound on A1; the model (a script on
// loopback) shifts the main lane from the second answer on, or ripple-
// deletes, slips, slides, splits or retimes the second answer, the plan is
// applied, and in the saved project every picture left still starts and
// ends with its sound; one Ctrl+Z puts them all back. With A1 locked the
// shift is refused in words the model reads, and nothing moves. A plan the
// user's own edit overtook before its Apply is refused, and nothing moves.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>

#include "chat_replies.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "saved_links.hpp"
#include "short_media.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/testing/loopback_server.hpp"

namespace tarvane::e2e::assistant_ripple {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr models::Rational kAnswerRate{24, 1};

// Three one-second answers on V1 one after another, each linked to its sound
// beside it on A1 (link groups 1 to 3), saved at `file`. With `handles` each
// shows the middle second of a three-second take, so it can be slipped and
// its neighbours can grow; else the whole of a one-second take.
void save_three_answers(const TempHome& home, const fs::path& file, bool handles = false) {
  models::Project p = models::Project::new_("interview", kAnswerRate);
  const auto a1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto v1 = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const std::int64_t seconds = handles ? 3 : 1;
  const auto talk = add_short_file(
      p, home.path() / "talk.mp4",
      fmt::format("-f lavfi -i testsrc2=size=160x90:rate=25:duration={0} -f lavfi -i "
                  "sine=frequency=440:sample_rate=48000:duration={0} -c:a aac -ac 2",
                  seconds),
      seconds, true);
  const models::TimeRange answer{{handles ? 25 : 0, {25, 1}}, {25, {25, 1}}};
  for (std::int64_t i = 0; i < 3; ++i) {
    const auto picture = p.add_clip(v1, talk, answer, {24 * i, kAnswerRate});
    const auto sound = p.add_clip(a1, talk, answer, {24 * i, kAnswerRate});
    ASSERT_TRUE(picture.has_value() && sound.has_value());
    p.clip_mut(*picture)->link = static_cast<std::uint64_t>(i + 1);
    p.clip_mut(*picture)->audio_detached = true;
    p.clip_mut(*sound)->link = static_cast<std::uint64_t>(i + 1);
  }
  ASSERT_TRUE(models::persist::write_project(p, file).has_value());
}

// Opens `file` in the editor as a user picks it in the file dialog.
bool open_answers(Editor& editor, const fs::path& file) {
  editor.file_answers.push_back(QString::fromStdString(file.string()));
  (void)editor.eval(QStringLiteral("EditorState.open_project()"));
  return editor.wait_for(
      QStringLiteral("!AppState.show_home && EditorState.project.timeline.tracks.count === 2"));
}

// A chat service that asks for one edit, `call()` (made as each request
// comes, from ids the test learns after the start), and says `reply` once
// the tool's answer is back.
void answer_one_call(testing::LoopbackServer& chat, std::function<std::string()> call,
                     std::string reply) {
  chat.answer([call = std::move(call), reply = std::move(reply)](const httplib::Request& request,
                                                                 httplib::Response& response) {
    const json last = last_message(request.body);
    if (last.is_object() && last.value("role", "") == "tool") {
      response.set_content(said(reply), "text/event-stream");
      return;
    }
    response.set_content(call(), "text/event-stream");
  });
}

// Types `prompt` into the assistant's prompt box and sends it.
void ask(Editor& editor, const QString& prompt) {
  QQuickItem* input = editor.await_item(QStringLiteral("prompt_input"));
  ASSERT_NE(input, nullptr);
  editor.click(input);
  editor.type(prompt);
  editor.key(Qt::Key_Return);
}

// Saves the open project under its own name; true once it is saved.
bool save(Editor& editor) {
  editor.key(Qt::Key_S, Qt::ControlModifier);
  return editor.wait_for(
      QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty"));
}

// The id of the second clip on the track named `track`; 0 when there is none.
long long second_clip_on(Editor& editor, const QString& track) {
  return editor.eval(track_expr(track) + QStringLiteral(".clips.get(1).id"))
      .toString()
      .toLongLong();
}

// Clicks Apply on the plan card once it is shown; true once the plan has
// changed the project.
::testing::AssertionResult apply_the_plan(Editor& editor) {
  QQuickItem* card = editor.await_item(QStringLiteral("AssistantPlanCard"));
  if (card == nullptr)
    return ::testing::AssertionFailure()
           << "no plan card; the chat: " << chat_rows(editor).toStdString();
  editor.click(editor.item(QStringLiteral("apply_button"), card));
  if (!editor.wait_for(QStringLiteral("EditorState.project_dirty")))
    return ::testing::AssertionFailure()
           << "the plan changed nothing; the chat: " << chat_rows(editor).toStdString();
  return ::testing::AssertionSuccess();
}

TEST(AssistantRipple,
     AShiftOfTheMainLaneKeepsEveryLaterSoundWithItsPictureOrIsRefusedOnALockedTrack) {
  TempHome home{"assistant-ripple"};
  const fs::path file = home.path() / "interview.tarvane";
  save_three_answers(home, file);
  if (::testing::Test::HasFatalFailure()) return;

  // The model shifts the main lane by half a second from the second answer
  // (at 1 s) on, then reads what came of it and says so.
  std::atomic<long long> main_lane{0};
  std::mutex seen;  // the server's thread writes `tool_answers`, the test reads it
  std::vector<std::string> tool_answers;
  testing::LoopbackServer chat;
  chat.answer([&](const httplib::Request& request, httplib::Response& response) {
    const json last = last_message(request.body);
    if (last.is_object() && last.value("role", "") == "tool") {
      {
        std::lock_guard lock(seen);
        tool_answers.push_back(last.value("content", ""));
      }
      response.set_content(said("That is what came of moving the later answers."),
                           "text/event-stream");
      return;
    }
    response.set_content(
        tool_call("shift_clips", {{"track", main_lane.load()}, {"from", 1.0}, {"delta", 0.5}}),
        "text/event-stream");
  });
  use_chat_server(home, chat.base_url());

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(open_answers(editor, file));
  main_lane =
      editor.eval(track_expr(QStringLiteral("V1")) + QStringLiteral(".id")).toString().toLongLong();
  ASSERT_NE(main_lane.load(), 0);
  const long long sounds =
      editor.eval(track_expr(QStringLiteral("A1")) + QStringLiteral(".id")).toString().toLongLong();

  const auto rows = [&] { return chat_rows(editor).toStdString(); };
  const auto expect_pairs = [&](std::int64_t moved) {
    const auto pairs = linked_starts_as_saved(file);
    ASSERT_EQ(pairs.size(), 3u);
    for (const auto& [group, pair] : pairs) {
      const std::int64_t i = static_cast<std::int64_t>(group) - 1;
      EXPECT_EQ(pair.first, 24 * i + (i >= 1 ? moved : 0)) << "picture of answer " << group;
      EXPECT_EQ(pair.second, pair.first) << "sound of answer " << group;
    }
  };
  const QString request =
      QStringLiteral("move everything after the first answer half a second right");

  ask(editor, request);
  ASSERT_TRUE(apply_the_plan(editor));
  ASSERT_TRUE(save(editor));
  expect_pairs(12);

  // One Ctrl+Z takes the plan back, pictures and sounds.
  editor.key(Qt::Key_Escape);
  editor.key(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project_dirty")));
  ASSERT_TRUE(save(editor));
  expect_pairs(0);

  // A1 locked: the model is told why its shift cannot be made and what to
  // do, the chat shows the same words, and no plan is offered.
  lock_track(editor, QStringLiteral("A1"));
  const std::string why = "a linked sound is on track " + std::to_string(sounds) +
                          ", which is locked; unlock it with set_track_locked first";
  ask(editor, request);
  ASSERT_TRUE(wait_until([&] {
    std::lock_guard lock(seen);
    return tool_answers.size() == 2;
  })) << rows();
  {
    std::lock_guard lock(seen);
    EXPECT_EQ(tool_answers.back(), "rejected: " + why);
  }
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AssistantState.running")));
  EXPECT_NE(rows().find("error: Rejected shift_clips: " + why), std::string::npos) << rows();
  EXPECT_EQ(editor.item(QStringLiteral("AssistantPlanCard")), nullptr);
  ASSERT_TRUE(save(editor));
  expect_pairs(0);
}

// "Cut the second answer": the model ripple-deletes its picture, or its
// sound; the two go together, and the third answer comes back along both
// tracks to play with its own sound alone (before, the second answer's sound
// stayed under the third picture and the third sound was put on a new track
// beside it). One Ctrl+Z brings the answer back.
TEST(AssistantRipple, ARippleDeleteOfAnAnswerTakesItsSoundAlong) {
  TempHome home{"assistant-ripple-delete"};
  const fs::path file = home.path() / "interview.tarvane";
  save_three_answers(home, file);
  if (::testing::Test::HasFatalFailure()) return;

  std::atomic<long long> named{0};
  testing::LoopbackServer chat;
  answer_one_call(
      chat,
      [&] {
        return tool_call("ripple_delete", {{"clip", named.load()}});
      },
      "The second answer is gone.");
  use_chat_server(home, chat.base_url());

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(open_answers(editor, file));
  using Starts = std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>>;
  const QString pictures = track_expr(QStringLiteral("V1")) + QStringLiteral(".clips");
  for (const QString& track : {QStringLiteral("V1"), QStringLiteral("A1")}) {
    SCOPED_TRACE(track.toStdString());
    named = second_clip_on(editor, track);
    ASSERT_NE(named.load(), 0);

    ask(editor, QStringLiteral("cut the second answer"));
    ASSERT_TRUE(apply_the_plan(editor));
    ASSERT_TRUE(editor.wait_for(pictures + QStringLiteral(".count === 2")));
    EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.tracks.count")).toInt(), 2);
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(linked_starts_as_saved(file), (Starts{{1, {0, 0}}, {3, {24, 24}}}));

    editor.key(Qt::Key_Escape);
    editor.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(pictures + QStringLiteral(".count === 3")));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(linked_starts_as_saved(file), (Starts{{1, {0, 0}}, {2, {24, 24}}, {3, {48, 48}}}));
  }
}

// "Show the second answer a quarter second earlier", "move it a quarter
// second later between its neighbours", "split it in the middle" or "play it
// twice as fast": the model slips, slides, splits or retimes the answer's
// picture, and its sound goes with it, so the saved project still has every
// picture start and end with its sound on the same moments of the file
// (before, the sound stayed where it was, a quarter second off its lips,
// stayed whole while the picture's second part lost its link, or played on
// at its own speed past its picture's end). The magnet is on: the third
// answer closes up behind the faster one, with its sound.
TEST(AssistantRipple, AnEditOfAnAnswersPictureKeepsItsSoundInStep) {
  TempHome home{"assistant-slip"};
  const fs::path file = home.path() / "interview.tarvane";
  save_three_answers(home, file, true);
  if (::testing::Test::HasFatalFailure()) return;

  std::mutex asked;  // the server's thread reads the call, the test sets it
  std::string tool;
  json arguments;
  testing::LoopbackServer chat;
  answer_one_call(
      chat,
      [&] {
        std::lock_guard lock(asked);
        return tool_call(tool, arguments);
      },
      "Done.");
  use_chat_server(home, chat.base_url());

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(open_answers(editor, file));
  const long long second = second_clip_on(editor, QStringLiteral("V1"));
  ASSERT_NE(second, 0);
  // Each linked picture's and sound's place, in the order of the pictures'
  // starts; the link groups' numbers do not matter.
  using Pairs = std::vector<std::pair<std::int64_t, std::int64_t>>;
  const auto in_order =
      [](const std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>>& groups) {
        Pairs pairs;
        for (const auto& [group, pair] : groups) pairs.push_back(pair);
        std::ranges::sort(pairs);
        return pairs;
      };
  const struct {
    const char* tool;
    json arguments;
    Pairs starts;   // the pictures' and sounds' starts after it, in ticks of 24
    Pairs ends;     // and their ends
    Pairs sources;  // their in-points, in milliseconds of the take
  } cases[] = {
      {"slip_clip",
       {{"clip", second}, {"offset", -0.25}},
       {{0, 0}, {24, 24}, {48, 48}},
       {{24, 24}, {48, 48}, {72, 72}},
       {{1000, 1000}, {1000, 1000}, {1250, 1250}}},
      {"slide_clip",
       {{"clip", second}, {"start", 1.25}},
       {{0, 0}, {30, 30}, {54, 54}},
       {{30, 30}, {54, 54}, {72, 72}},
       {{1000, 1000}, {1000, 1000}, {1250, 1250}}},
      {"split_clip",
       {{"clip", second}, {"at", 1.5}},
       {{0, 0}, {24, 24}, {36, 36}, {48, 48}},
       {{24, 24}, {36, 36}, {48, 48}, {72, 72}},
       {{1000, 1000}, {1000, 1000}, {1000, 1000}, {1500, 1500}}},
      {"set_clip_speed",
       {{"clip", second}, {"speed", 2}},
       {{0, 0}, {24, 24}, {36, 36}},
       {{24, 24}, {36, 36}, {60, 60}},
       {{1000, 1000}, {1000, 1000}, {1000, 1000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    {
      std::lock_guard lock(asked);
      tool = c.tool;
      arguments = c.arguments;
    }
    ask(editor, QStringLiteral("tighten the second answer"));
    ASSERT_TRUE(apply_the_plan(editor));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(in_order(linked_starts_as_saved(file)), c.starts);
    EXPECT_EQ(in_order(linked_ends_as_saved(file)), c.ends);
    EXPECT_EQ(in_order(linked_sources_as_saved(file)), c.sources);

    editor.key(Qt::Key_Escape);
    editor.key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project_dirty")));
    ASSERT_TRUE(save(editor));
    EXPECT_EQ(in_order(linked_starts_as_saved(file)), (Pairs{{0, 0}, {24, 24}, {48, 48}}));
  }
}

// "Cut the second answer from 1.5 s on": the model splits the answer there,
// reads the new part's id in the tool's answer and ripple-deletes that part.
// Replayed on the live project the plan names the same parts, and the
// answer's sound is cut with its picture.
TEST(AssistantRipple, ASplitPartNamedByTheToolsAnswerGoesWithItsSound) {
  TempHome home{"assistant-split-part"};
  const fs::path file = home.path() / "interview.tarvane";
  save_three_answers(home, file);
  if (::testing::Test::HasFatalFailure()) return;

  std::atomic<long long> second{0};
  testing::LoopbackServer chat;
  chat.answer([&](const httplib::Request& request, httplib::Response& response) {
    const json last = last_message(request.body);
    const std::string answer = last.is_object() ? last.value("content", "") : "";
    if (last.is_object() && last.value("role", "") == "tool") {
      const std::size_t at = answer.find("(new clip ");
      if (at == std::string::npos) {
        response.set_content(said("Done."), "text/event-stream");
        return;
      }
      const long long part = std::stoll(answer.substr(at + 10));
      response.set_content(tool_call("ripple_delete", {{"clip", part}}), "text/event-stream");
      return;
    }
    response.set_content(tool_call("split_clip", {{"clip", second.load()}, {"at", 1.5}}),
                         "text/event-stream");
  });
  use_chat_server(home, chat.base_url());

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(open_answers(editor, file));
  second = second_clip_on(editor, QStringLiteral("V1"));
  ASSERT_NE(second.load(), 0);
  ask(editor, QStringLiteral("cut the second answer from 1.5 s on"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("AssistantState.plan_edits.length === 2")))
      << chat_rows(editor).toStdString();
  ASSERT_TRUE(apply_the_plan(editor));
  ASSERT_TRUE(save(editor));
  using Pairs = std::map<std::uint64_t, std::pair<std::int64_t, std::int64_t>>;
  EXPECT_EQ(linked_starts_as_saved(file), (Pairs{{1, {0, 0}}, {2, {24, 24}}, {3, {36, 36}}}))
      << chat_rows(editor).toStdString();
  EXPECT_EQ(linked_ends_as_saved(file), (Pairs{{1, {24, 24}}, {2, {36, 36}}, {3, {60, 60}}}));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.project.timeline.tracks.count")).toInt(), 2);
}

// "Cut the third answer": while the plan waits, the user edits the
// timeline (ripple-deletes the first answer, which moves the third a second
// earlier; trims the third; undoes an edit made before the prompt),
// and Apply then refuses the plan in words and changes nothing: before, the
// plan's edits were made on the changed timeline, at times and on clips the
// plan was not made for, and said applied. With nothing done between the
// prompt and Apply, the plan applies.
TEST(AssistantRipple, APlanTheTimelineChangedUnderIsRefusedWhole) {
  TempHome home{"assistant-overtaken-plan"};
  const fs::path file = home.path() / "interview.tarvane";
  save_three_answers(home, file);
  if (::testing::Test::HasFatalFailure()) return;

  std::atomic<long long> third{0};
  testing::LoopbackServer chat;
  answer_one_call(
      chat,
      [&] {
        return tool_call("ripple_delete", {{"clip", third.load()}});
      },
      "The third answer is cut.");
  use_chat_server(home, chat.base_url());

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(open_answers(editor, file));
  const QString pictures = track_expr(QStringLiteral("V1")) + QStringLiteral(".clips");
  const QString first = editor.eval(pictures + QStringLiteral(".get(0).id")).toString();
  third = editor.eval(pictures + QStringLiteral(".get(2).id")).toString().toLongLong();
  ASSERT_NE(third.load(), 0);
  // Every clip's id and span, track by track.
  const auto spans = [&] {
    return editor
        .eval(QStringLiteral(
            "(function() { const t = EditorState.project.timeline.tracks; let out = [];"
            " for (let i = 0; i < t.count; ++i)"
            "  for (let j = 0; j < t.get(i).clips.count; ++j) {"
            "   const c = t.get(i).clips.get(j);"
            "   out.push(c.id + '@' + c.start + '+' + c.duration); }"
            " return out.join(' '); })()"))
        .toString()
        .toStdString();
  };
  const auto rows = [&] { return chat_rows(editor).toStdString(); };
  const auto ripple_delete_first = [&] {
    ASSERT_NO_FATAL_FAILURE(select_on_timeline(editor, first));
    editor.key(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_TRUE(editor.wait_for(pictures + QStringLiteral(".count === 2")));
  };
  const std::string whole = spans();
  const QString refused = QStringLiteral(
      "Could not apply the plan: the timeline changed since the plan was made; ask again for a new "
      "plan. Nothing was changed.");
  const QString last_row =
      QStringLiteral("AssistantState.messages.get(AssistantState.messages.count - 1)");

  const struct {
    const char* name;
    std::function<void()> before;  // done before the prompt
    std::function<void()> edit;    // done while the plan waits
    // The key that takes the edit back: with no step of the plan's above
    // it, the project is as it was before the edit.
    Qt::KeyboardModifiers take_back;
  } cases[] = {
      {"a ripple delete earlier on the track", {}, ripple_delete_first, Qt::ControlModifier},
      {"a trim of the planned clip",
       {},
       [&] {
         drag_clip_edge(editor, QString::number(third.load()), "right_edge", -6, Qt::NoModifier);
         ASSERT_TRUE(wait_until([&] { return spans() != whole; }));
       },
       Qt::ControlModifier},
      {"an undo", ripple_delete_first,
       [&] {
         editor.key(Qt::Key_Z, Qt::ControlModifier);
         ASSERT_TRUE(editor.wait_for(pictures + QStringLiteral(".count === 3")));
       },
       Qt::ControlModifier | Qt::ShiftModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) {
      ASSERT_NO_FATAL_FAILURE(c.before());
    }
    const std::string planned_on = spans();
    ask(editor, QStringLiteral("cut the third answer"));
    ASSERT_TRUE(
        editor.wait_for(QStringLiteral("AssistantState.plan_pending && !AssistantState.running")))
        << rows();
    ASSERT_NO_FATAL_FAILURE(c.edit());
    const std::string edited = spans();
    editor.click(editor.item(QStringLiteral("apply_button"),
                             editor.await_item(QStringLiteral("AssistantPlanCard"))));
    ASSERT_TRUE(editor.wait_for(last_row + QStringLiteral(".kind === 'error'"))) << rows();
    EXPECT_EQ(editor.eval(last_row + QStringLiteral(".text")).toString(), refused);
    EXPECT_EQ(spans(), edited);
    // The plan left no undo step: the edit is the newest one.
    editor.key(Qt::Key_Escape);
    editor.key(Qt::Key_Z, c.take_back);
    ASSERT_TRUE(wait_until([&] { return spans() == planned_on; })) << spans();
    if (spans() != whole) {
      editor.key(Qt::Key_Z, Qt::ControlModifier);
      ASSERT_TRUE(wait_until([&] { return spans() == whole; })) << spans();
    }
  }

  ask(editor, QStringLiteral("cut the third answer"));
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("AssistantState.plan_pending && !AssistantState.running")))
      << rows();
  editor.click(editor.item(QStringLiteral("apply_button"),
                           editor.await_item(QStringLiteral("AssistantPlanCard"))));
  ASSERT_TRUE(
      editor.wait_for(last_row + QStringLiteral(".text === 'Applied 1 edit as one undo step.'")))
      << rows();
  EXPECT_TRUE(editor.wait_for(pictures + QStringLiteral(".count === 2")));
}

}  // namespace
}  // namespace tarvane::e2e::assistant_ripple
