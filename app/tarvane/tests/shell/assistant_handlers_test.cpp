// The assistant panel's callbacks and the assistant thread's writes into
// AssistantState: requests carry the editor's selection, Stop and reset
// raise the cancel flag, and a prompt goes all the way to a chat service on
// loopback and back into the live project as one undo step.

#include "shell/assistant_handlers.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QApplication>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <type_traits>

#include "event_pump.hpp"
#include "shell/preview_link.hpp"
#include "tarvane/testing/loopback_server.hpp"
#include "workers/assistant_bridge.hpp"

namespace tarvane::shell {
namespace {

namespace fs = std::filesystem;
namespace req = ai::agent::request;
using nlohmann::json;
using namespace std::chrono_literals;

// The random number in the name keeps runs apart: a test that stops at a failed ASSERT never
// reaches its remove_all, and the directory it leaves must not be met by the next run. The caller
// removes the directory.
fs::path fresh_dir(const char* stem) {
  std::random_device rd;
  fs::path dir = fs::temp_directory_path() / (std::string(stem) + "-" + std::to_string(rd()));
  fs::create_directories(dir);
  return dir;
}

using testing::pump_until;

// Flattens the message rows to "kind: text" in model order, so that a whole conversation compares
// as one list: kind "user" with text "trim the intro" gives "user: trim the intro". A missing key
// reads as an empty string.
QStringList chat(const globals::AssistantState& state) {
  QStringList rows;
  for (const QVariant& row : state.messages()->rows()) {
    const QVariantMap m = row.toMap();
    rows << m.value(QStringLiteral("kind")).toString() + ": " + m.value(QStringLiteral("text")).toString();
  }
  return rows;
}

// The projected project with its timeline rate set, whether the projection
// is held as a map or as a record.
template <class Projection>
Projection with_rate(Projection project, int num, int den) {
  // The branch not taken is never instantiated, so `project.timeline` need not exist on a
  // QVariantMap, nor insert() on a record.
  if constexpr (std::is_same_v<Projection, QVariantMap>) {
    // Replaces the whole timeline entry: a map keeps none of its other timeline keys, while the
    // record form changes just the two rate fields.
    project.insert(QStringLiteral("timeline"),
                   QVariantMap{{QStringLiteral("fps_num"), num}, {QStringLiteral("fps_den"), den}});
  } else {
    project.timeline.fps_num = num;
    project.timeline.fps_den = den;
  }
  return project;
}

// Drives the callbacks with no assistant thread running: the test holds the receiving end itself
// and reads the requests once all are sent.
TEST(AssistantHandlers, CallbacksReachTheAssistantThreadsChannel) {
  globals::Globals g;
  auto [tx, rx] = support::make_channel<ai::agent::AgentRequest>();
  auto cancel = std::make_shared<std::atomic<bool>>(false);
  auto link = std::make_shared<AgentLink>(std::move(tx));
  install_assistant_handlers(g, link, cancel);

  // At 30000/1001 fps a frame lasts 1001/30000 s, so the playhead at frame 300 must arrive as 300
  // × 1001 / 30000 = 10.01 seconds. A rate rounded to 30 would give 10.
  g.editor_state->set_project(with_rate(g.editor_state->project(), 30000, 1001));
  g.timeline_state->set_playhead(300);
  g.timeline_state->set_in_point(0);
  // -1 stands for no mark and must arrive as an empty optional, whereas the in point at frame 0 is
  // a real mark and arrives as 0.0.
  g.timeline_state->set_out_point(-1);
  // Ids travel as text here and as integers in the request: "12a" is dropped as a whole, not read
  // as 12, and "+9" is taken as 9, which leaves {7, 9}.
  g.timeline_state->set_selected_clips({QStringLiteral("7"), QStringLiteral("12a"), QStringLiteral("+9")});
  g.assistant_state->set_preview_plans(false);

  g.assistant_state->send_prompt(QString());
  g.assistant_state->cancel_run();
  EXPECT_TRUE(cancel->load());
  // Lowered again, so that the check after reset_conversation() proves that the reset raises the
  // flag by itself.
  cancel->store(false);
  g.assistant_state->apply_plan();
  g.assistant_state->discard_plan();
  g.assistant_state->reset_conversation();
  EXPECT_TRUE(cancel->load());

  std::vector<ai::agent::AgentRequest> got;
  // The loop below ends only when recv() returns empty. Closing the link brings that about, after
  // the requests already queued have been handed out.
  link->close();
  while (auto r = rx.recv()) got.push_back(std::move(*r));
  // cancel_run sends nothing; reset_conversation sends Discard, then ResetConversation.
  ASSERT_EQ(got.size(), 5u);

  ASSERT_TRUE(std::holds_alternative<req::Prompt>(got[0]));
  const auto& prompt = std::get<req::Prompt>(got[0]);
  EXPECT_EQ(prompt.prompt, "");
  // `dry_run` follows the preview_plans setting, which was turned off above.
  EXPECT_FALSE(prompt.dry_run);
  EXPECT_EQ(prompt.selection.selected_clips, (std::vector<std::uint64_t>{7, 9}));
  EXPECT_DOUBLE_EQ(prompt.selection.playhead_seconds, 10.01);
  EXPECT_EQ(prompt.selection.in_point_seconds, std::optional<double>(0.0));
  EXPECT_FALSE(prompt.selection.out_point_seconds.has_value());
  EXPECT_TRUE(std::holds_alternative<req::Apply>(got[1]));
  EXPECT_TRUE(std::holds_alternative<req::Discard>(got[2]));
  EXPECT_TRUE(std::holds_alternative<req::Discard>(got[3]));
  EXPECT_TRUE(std::holds_alternative<req::ResetConversation>(got[4]));

  // After the thread is gone, callbacks still answer quietly.
  g.assistant_state->apply_plan();
}

TEST(AssistantHandlers, MissingConfigurationAsksForAnAiTable) {
  const fs::path dir = fresh_dir("tarvane-assistant-noconfig");
  globals::Globals g;
  auto bridge = std::make_shared<UiBridge>();
  bridge->open(QApplication::instance());
  ai::agent::AssistantOptions options;
  options.config_path = dir / "config.toml";
  // The CommandSender has no preview worker behind it; the run ends at the missing configuration,
  // before there is any edit to send.
  auto assistant = start_assistant(bridge, g, std::make_shared<CommandSender>(), options);
  ASSERT_TRUE(assistant.has_value()) << assistant.error();

  g.assistant_state->send_prompt(QStringLiteral("trim the intro"));
  // Both conditions are needed: `running` is also false before the run has begun, and the error
  // row alone does not show that the run has ended.
  ASSERT_TRUE(pump_until([&] { return chat(*g.assistant_state).size() == 2 && !g.assistant_state->running(); }));
  EXPECT_EQ(chat(*g.assistant_state),
            (QStringList{QStringLiteral("user: trim the intro"),
                         QString::fromStdString("error: No AI provider configured. Add an [ai] table to " +
                                                options.config_path.string() +
                                                " (base_url + model), then send again.")}));
  EXPECT_FALSE(g.assistant_state->configured());
  EXPECT_EQ(g.assistant_state->config_path().toStdString(), options.config_path.string());

  (*assistant)->close();
  // Closed after the assistant, which posts through it, and while `g`, which those posts write to,
  // still exists.
  bridge->close();
  fs::remove_all(dir);
}

// A chat-completion service on 127.0.0.1 that streams one scripted answer
// per request.
class ScriptedService {
 public:
  // The handler captures `this`, so the service must stay at one address while the server lives.
  // Answers go out in the order of the requests, whatever the requests say.
  explicit ScriptedService(std::deque<std::string> answers) : answers_(std::move(answers)) {
    server_.answer([this](const httplib::Request&, httplib::Response& response) {
      std::string body;
      {
        // The server calls the handler on its own threads, so the queue is guarded; the lock is
        // released before the response is filled.
        std::lock_guard lock(mutex_);
        // front() on an empty deque is undefined, so a request beyond the script gets an empty
        // body instead.
        if (!answers_.empty()) {
          body = answers_.front();
          answers_.pop_front();
        }
      }
      response.set_content(body, "text/event-stream");
    });
  }
  std::string base_url() const { return server_.base_url(); }

 private:
  std::mutex mutex_;
  std::deque<std::string> answers_;
  // Last, so it stops (and no handler runs) before the answers go.
  ::tarvane::testing::LoopbackServer server_;
};

// Frames one chunk as a server-sent event; the blank line ends the event. {"a":1} becomes `data:
// {"a":1}` followed by two newlines.
std::string sse(const json& chunk) { return "data: " + chunk.dump() + "\n\n"; }

// The scripted exchange takes two requests: the first answer calls the add_marker tool, the second
// closes the turn with text. The edit must then show in the chat rows, in the editor's undo state
// and in the worker's own project.
TEST(AssistantHandlers, PromptEditsTheLiveProjectAsOneUndoStep) {
  const fs::path dir = fresh_dir("tarvane-assistant-roundtrip");
  // `arguments` is JSON inside a string, as the chat-completion format has it, hence the raw
  // literal instead of a nested object.
  const json call = {{"index", 0},
                     {"id", "call_0"},
                     {"function", {{"name", "add_marker"}, {"arguments", R"({"at":1,"name":"Intro"})"}}}};
  // The additional braces make `choices` an array of one object; a braced list of key and value
  // pairs alone would become an object.
  const std::string finish_tools =
      sse({{"choices", {{{"index", 0}, {"delta", json::object()}, {"finish_reason", "tool_calls"}}}}});
  const std::string finish_stop =
      sse({{"choices", {{{"index", 0}, {"delta", json::object()}, {"finish_reason", "stop"}}}}});
  ScriptedService service({
      sse({{"choices", {{{"index", 0}, {"delta", {{"tool_calls", {call}}}}}}}}) + finish_tools + "data: [DONE]\n\n",
      sse({{"choices", {{{"index", 0}, {"delta", {{"content", "Done."}}}}}}}) + finish_stop + "data: [DONE]\n\n",
  });
  ai::agent::AssistantOptions options;
  options.config_path = dir / "config.toml";
  options.sandbox.cache_dir = dir / "sandbox";
  options.sandbox.cache_max_bytes = 1 << 20;
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before start_assistant() is given its path.
  std::ofstream(options.config_path) << "[ai]\nbase_url = \"" << service.base_url()
                                     << "\"\nmodel = \"test-model\"\n";

  globals::Globals g;
  auto bridge = std::make_shared<UiBridge>();
  bridge->open(QApplication::instance());
  engine::EngineConfig config;
  // The live engine and the assistant's sandbox each get a cache directory of their own, so
  // neither finds the other's files.
  config.cache_dir = dir / "live";
  config.cache_max_bytes = 1 << 20;
  workers::WorkerContext ctx;
  ctx.sink.poster = std::make_shared<GlobalsPoster>(bridge, g);
  ctx.hooks.apply_agent_plan = workers::make_apply_agent_plan();
  auto preview = spawn_preview_worker(config, std::move(ctx));
  ASSERT_TRUE(preview.has_value()) << preview.error();
  const CommandSenderPtr live = (*preview)->sender();
  auto assistant = start_assistant(bridge, g, live, options);
  ASSERT_TRUE(assistant.has_value()) << assistant.error();

  // Without plan previews the edit is applied with no further step, which is why `plan_pending` is
  // expected to be false below.
  g.assistant_state->set_preview_plans(false);
  g.assistant_state->send_prompt(QStringLiteral("mark the intro"));
  // An error row ends the wait too, so a failed run shows its message through the checks below
  // instead of running into the time limit.
  ASSERT_TRUE(pump_until([&] {
    const QStringList rows = chat(*g.assistant_state);
    return !rows.isEmpty() && (rows.back().startsWith("applied") || rows.back().startsWith("error")) &&
           !g.assistant_state->running();
  })) << chat(*g.assistant_state).join('\n').toStdString();

  const QStringList rows = chat(*g.assistant_state);
  ASSERT_EQ(rows.size(), 4) << rows.join('\n').toStdString();
  EXPECT_EQ(rows[0], QStringLiteral("user: mark the intro"));
  EXPECT_TRUE(rows[1].startsWith(QStringLiteral("action: "))) << rows[1].toStdString();
  EXPECT_EQ(rows[2], QStringLiteral("assistant: Done."));
  EXPECT_EQ(rows[3], QStringLiteral("applied: Applied 1 edit as one undo step."));
  EXPECT_TRUE(g.assistant_state->plan_undoable());
  EXPECT_FALSE(g.assistant_state->plan_pending());
  EXPECT_TRUE(g.assistant_state->configured());
  // The projection reached the editor: the marker is one undoable step.
  ASSERT_TRUE(pump_until([&] { return g.editor_state->can_undo(); }));

  // Asks the worker for a copy of its project, so the marker is checked in the project itself and
  // not just in what the globals show of it.
  workers::AgentPreviewLink snapshot_link(
      [live](workers::PreviewCommand c) { return live->send(std::move(c)); });
  std::atomic<bool> cancel{false};
  const auto copy = snapshot_link.snapshot(cancel);
  ASSERT_TRUE(copy.has_value());
  ASSERT_EQ(copy->project.timeline.markers.size(), 1u);
  EXPECT_EQ(copy->project.timeline.markers[0].name, "Intro");

  (*assistant)->close();
  (*preview)->close();
  bridge->close();
  fs::remove_all(dir);
}

// A model streams an answer in pieces faster than the window lays it out
// (each write lays the whole answer out again, so a long answer written
// piece by piece held the window for a minute): the pieces that came while
// the window was busy are written together, and what came after another row
// stays after it.
TEST(AssistantPoster, PiecesThatComeWhileTheWindowIsBusyAreWrittenTogetherInTheirOrder) {
  globals::Globals g;
  auto bridge = std::make_shared<UiBridge>();
  bridge->open(QApplication::instance());
  int writes = 0;
  QObject::connect(g.assistant_state->messages(), &globals::RecordListModel::assigned,
                   [&writes] { ++writes; });
  {
    AssistantPoster poster(bridge, *g.assistant_state);
    QString whole;
    // No events are processed during this loop, which plays the busy window: the pieces pile up
    // until pump_until() runs.
    for (int i = 0; i < 2000; ++i) {
      const std::string piece = "w" + std::to_string(i) + " ";
      poster.extend_text(piece);
      whole += QString::fromStdString(piece);
    }
    poster.append_row({"action", "looked at the shots"});
    for (int i = 0; i < 3; ++i) poster.extend_text("b");
    ASSERT_TRUE(pump_until([&] { return chat(*g.assistant_state).size() == 3; }));
    // Gives writes still waiting a chance to arrive, so that they are counted and would show up in
    // the rows.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(
        chat(*g.assistant_state),
        (QStringList{"assistant: " + whole, "action: looked at the shots", "assistant: bbb"}));
    // One write for each of the three rows at the most; writing piece by piece would take over
    // 2000.
    EXPECT_LE(writes, 3);
  }
  bridge->close();
}

}  // namespace
}  // namespace tarvane::shell
