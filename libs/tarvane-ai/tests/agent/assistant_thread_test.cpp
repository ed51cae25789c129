// The assistant thread end to end: configuration file, a chat service on loopback,
// the real sandbox engine and a live-project owner that records the plans it gets.

#include "tarvane/ai/agent/assistant_thread.hpp"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>

#include "agent/agent_test_support.hpp"
#include "tarvane/ai/agent/agent_loop.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/support/log.hpp"
#include "validate/demo_project.hpp"

namespace tarvane::ai::agent {
namespace {

using namespace testing;
namespace fs = std::filesystem;

constexpr const char* kKey = "sk-agent-test-4c1d9e";
constexpr std::string_view kNothingApplied = "\xe2\x80\x94 nothing was applied.";

class AssistantThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tarvane-agent-test-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "cache");
    options_.config_path = dir_ / "config.toml";
    options_.sandbox.cache_dir = dir_ / "cache";
    options_.sandbox.cache_max_bytes = 16 << 20;
    options_.client.stall_timeout = 5s;
    options_.client.cancel_poll = 10ms;
    write_config(fmt::format("[ai]\nbase_url = \"{}\"\nmodel = \"test-model\"\napi_key = \"{}\"\n",
                             model_.base_url(), kKey));
  }
  void TearDown() override {
    stop();
    fs::remove_all(dir_);
  }

  void write_config(const std::string& text) {
    std::ofstream(options_.config_path, std::ios::binary | std::ios::trunc) << text;
  }

  void start() {
    auto [tx, rx] = support::make_channel<AgentRequest>();
    requests_ = std::move(tx);
    auto spawned = AssistantThread::spawn(std::move(rx), cancel_, sink_, preview_, options_);
    ASSERT_TRUE(spawned.has_value()) << spawned.error();
    thread_ = std::move(*spawned);
  }
  void stop() {
    requests_.reset();
    thread_.reset();
  }
  void send(AgentRequest request) { ASSERT_TRUE(requests_.send(std::move(request))); }
  void prompt(std::string text, bool dry_run = false) {
    send(request::Prompt{EditorSelection{{100}, 1.5, std::nullopt, std::nullopt}, std::move(text),
                         dry_run});
  }
  // Sends a prompt and waits until its handling has ended.
  void prompt_and_wait(std::string text, bool dry_run = false) {
    const int before = ended();
    prompt(std::move(text), dry_run);
    ASSERT_TRUE(sink_->wait_prompts(before + 1)) << "the prompt never ended";
  }
  int ended() {
    std::lock_guard lock(sink_->mutex);
    return sink_->prompts_ended;
  }

  static json marker_at(double at, const std::string& name) { return {{"at", at}, {"name", name}}; }
  // The content of message `message` of request `request` the model received.
  std::string model_tool_result(std::size_t request, std::size_t message) {
    return json::parse(model_.bodies().at(request))["messages"]
        .at(message)["content"]
        .get<std::string>();
  }
  std::string last_tool_result(std::size_t request) {
    return json::parse(model_.bodies().at(request))["messages"]
        .back()["content"]
        .get<std::string>();
  }

  fs::path dir_;
  ScriptedModel model_;
  AssistantOptions options_;
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
  std::shared_ptr<FakePreview> preview_ =
      std::make_shared<FakePreview>(validate::testing::demo_project());
  support::Sender<AgentRequest> requests_;
  std::unique_ptr<AssistantThread> thread_;
};

TEST_F(AssistantThreadTest, PromptRoundTripAppliesAPlanOfSeveralEdits) {
  support::LogCapture logs;
  // Turn 1: two good edits and one naming a clip that does not exist; turn 2: reads
  // the state back; turn 3: a muting edit; then the final answer.
  model_.then_stream(
      answer("Working on it. ", {{"add_marker", marker_at(2.5, "Intro")},
                                 {"remove_clip", {{"clip", 999}}},
                                 {"set_track_muted", {{"track", 10}, {"muted", true}}}}));
  model_.then_stream(answer("", {{"describe_project", json::object()}}));
  model_.then_stream(answer("", {{"remove_clip", {{"clip", 105}}}}, "tool_calls"));
  model_.then_stream(answer("Done: marker added, music muted."));
  start();
  prompt_and_wait("Add an intro marker and mute the music");

  const auto plans = preview_->plans();
  ASSERT_EQ(plans.size(), 1u);
  ASSERT_EQ(plans[0].size(), 3u);
  // Marker ids come from the process-wide counter, so the test reads the one made.
  const std::string intro =
      fmt::format("added marker 'Intro' at 2.50s (marker {})", plans[0][0].created.id);
  const auto rows = sink_->rows();
  // The refused call has a row of its own with the validator's reason.
  const std::string rejected_remove =
      "Rejected remove_clip: " + model_tool_result(1, 4).substr(std::string("rejected: ").size());
  const std::vector<ChatEntry> expected = {
      {"user", "Add an intro marker and mute the music"},
      {"assistant", "Working on it. "},
      {"action", intro},
      {"error", rejected_remove},
      {"action", "muted track 10"},
      {"action", "removed clip 105"},
      {"assistant", "Done: marker added, music muted."},
      {"applied", "Applied 3 edits as one undo step."},
  };
  EXPECT_EQ(rows, expected);
  EXPECT_TRUE(sink_->plan_applied);
  EXPECT_FALSE(sink_->has_plan);
  EXPECT_TRUE(sink_->configured);

  EXPECT_EQ(plans[0][0].created.kind, CreatedItem::Kind::Marker);
  EXPECT_EQ(plans[0][0].edit, wire::WireEdit(wire::AddMarker{2.5, "Intro", std::nullopt}));
  EXPECT_EQ(plans[0][1].created.kind, CreatedItem::Kind::Nothing);
  EXPECT_EQ(plans[0][2].edit, wire::WireEdit(wire::RemoveClip{105}));

  // The model heard back about each call: the rejected one with the validator's text,
  // describe_project with the state that already holds the new marker.
  const auto bodies = model_.bodies();
  ASSERT_EQ(bodies.size(), 4u);
  const json second = json::parse(bodies[1]);
  const auto& messages = second["messages"];
  ASSERT_EQ(messages.size(), 6u);  // system, user, assistant, three tool results
  EXPECT_EQ(messages[3]["content"], "ok: " + intro);
  EXPECT_TRUE(
      messages[4]["content"].get<std::string>().starts_with("rejected: clip 999 does not exist"))
      << messages[4]["content"];
  EXPECT_EQ(messages[5]["content"], "ok: muted track 10");
  EXPECT_EQ(second["tools"].size(), wire::kEditToolCount + 5);
  EXPECT_EQ(second["tools"][wire::kEditToolCount]["function"]["name"], "describe_project");
  EXPECT_EQ(second["tools"][wire::kEditToolCount + 1]["function"]["name"], "get_shots");
  EXPECT_EQ(second["tools"][wire::kEditToolCount + 2]["function"]["name"], "split_at_shots");
  EXPECT_EQ(second["tools"][wire::kEditToolCount + 3]["function"]["name"], "look_at");
  EXPECT_EQ(second["tools"][wire::kEditToolCount + 4]["function"]["name"], "get_transcript");
  const json third = json::parse(bodies[2]);
  EXPECT_NE(third["messages"].back()["content"].get<std::string>().find("\"Intro\""),
            std::string::npos);
  EXPECT_EQ(model_.authorizations()[0], std::string("Bearer ") + kKey);

  // The key reaches the service and nothing else.
  for (const auto& row : rows) EXPECT_EQ(row.text.find(kKey), std::string::npos);
  for (const auto& record : logs.records()) EXPECT_EQ(record.message.find(kKey), std::string::npos);
  EXPECT_TRUE(logs.contains("agent prompt started", "tarvane_ui::agent"));
  EXPECT_TRUE(logs.contains("agent prompt completed actions=3", "tarvane_ui::agent"));

  // The next prompt carries the exchange forward, with describe_project's bulky answer
  // replaced, and starts again from the live project.
  model_.then_stream(answer("", {{"add_marker", marker_at(4.0, "Outro")}}));
  model_.then_stream(answer("Added."));
  prompt_and_wait("And an outro marker");
  const json fifth = json::parse(model_.bodies()[4]);
  const auto& history = fifth["messages"];
  EXPECT_EQ(history[1]["content"], "Add an intro marker and mute the music");
  EXPECT_EQ(history[7]["content"], std::string(kOmittedState));
  EXPECT_TRUE(sink_->rows()[sink_->rows().size() - 3].text.starts_with(
      "added marker 'Outro' at 4.00s (marker "));
  ASSERT_EQ(preview_->plans().size(), 2u);
  EXPECT_EQ(preview_->plans()[1].size(), 1u);
}

// A conversation moved to another service mid-way: the first service's tool
// calls and their answers go on as the assistant's plain text, so a strict
// service never sees ids it did not give; the exchange itself is kept.
TEST_F(AssistantThreadTest, AConversationMovedToAnotherServiceSendsNoToolCallIds) {
  model_.then_stream(answer("", {{"add_marker", marker_at(2.5, "Intro")}}));
  model_.then_stream(answer("Added the intro marker."));
  start();
  prompt_and_wait("Add an intro marker");
  ScriptedModel other;
  other.then_stream(answer("Fine."));
  write_config(fmt::format("[ai]\nbase_url = \"{}\"\nmodel = \"m\"\napi_key = \"{}\"\n", other.base_url(), kKey));
  prompt_and_wait("Thanks");
  ASSERT_EQ(other.bodies().size(), 1u);
  const json body = json::parse(other.bodies()[0]);
  const std::string sent = body["messages"].dump();
  EXPECT_EQ(sent.find("tool_call_id"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("tool_calls"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("call_0"), std::string::npos) << sent;
  EXPECT_NE(sent.find("Add an intro marker"), std::string::npos) << sent;
  EXPECT_NE(sent.find("add_marker: ok: "), std::string::npos) << sent;
  EXPECT_NE(sent.find("Added the intro marker."), std::string::npos) << sent;
  for (const auto& m : body["messages"]) EXPECT_NE(m["role"], "tool") << sent;
}

TEST_F(AssistantThreadTest, PreviewedPlanWaitsForApplyOrDiscard) {
  model_.then_stream(answer("", {{"add_marker", marker_at(1.0, "A")},
                                 {"set_track_locked", {{"track", 11}, {"locked", true}}}}));
  model_.then_stream(answer("Planned."));
  start();
  prompt_and_wait("plan something", true);
  EXPECT_TRUE(sink_->has_plan);
  ASSERT_EQ(sink_->plan_items.size(), 2u);
  EXPECT_TRUE(sink_->plan_items[0].starts_with("added marker 'A' at 1.00s (marker "));
  EXPECT_EQ(sink_->plan_items[1], "locked track 11");
  EXPECT_TRUE(preview_->plans().empty());

  // Discard restores the conversation as it was before the preview.
  send(request::Discard{});
  ASSERT_TRUE(sink_->wait([&] { return !sink_->has_plan; }));
  ASSERT_TRUE(sink_->wait([&] { return sink_->chat.rows().back().kind == "status"; }));
  EXPECT_EQ(sink_->last_row(),
            (ChatEntry{"status", "Plan discarded \xe2\x80\x94 nothing was applied."}));

  model_.then_stream(answer("", {{"set_track_enabled", {{"track", 12}, {"enabled", false}}}}));
  model_.then_stream(answer("Planned again."));
  prompt_and_wait("plan again", true);
  const json body = json::parse(model_.bodies()[2]);
  EXPECT_EQ(body["messages"].size(), 2u) << "the discarded exchange stayed in the conversation";
  EXPECT_EQ(sink_->plan_items, (std::vector<std::string>{"hid track 12"}));

  send(request::Apply{});
  ASSERT_TRUE(sink_->wait([&] { return sink_->plan_applied; }));
  EXPECT_EQ(sink_->last_row(), (ChatEntry{"applied", "Applied 1 edit as one undo step."}));
  ASSERT_EQ(preview_->plans().size(), 1u);
  EXPECT_EQ(preview_->plans()[0][0].edit, wire::WireEdit(wire::SetTrackEnabled{12, false}));
}

TEST_F(AssistantThreadTest, NormalPromptDropsAPendingPreview) {
  model_.then_stream(answer("", {{"add_marker", marker_at(1.0, "A")}}));
  model_.then_stream(answer("Planned."));
  model_.then_stream(answer("Nothing to do."));
  start();
  prompt_and_wait("preview", true);
  ASSERT_TRUE(sink_->has_plan);
  prompt_and_wait("just answer");
  const auto rows = sink_->rows();
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[rows.size() - 3], (ChatEntry{"status", "Pending preview discarded."}));
  EXPECT_EQ(rows.back(), (ChatEntry{"assistant", "Nothing to do."}));
  EXPECT_FALSE(sink_->has_plan);
  EXPECT_TRUE(preview_->plans().empty());
  // The previewed exchange left the conversation with its plan.
  EXPECT_EQ(json::parse(model_.bodies()[2])["messages"].size(), 2u);
}

// What the assistant did not do is said, in words: an edit the editor refused has a
// row with its reason beside the model's own claim; a call of a tool the editor does
// not have, or whose arguments are not JSON, has one line, while the model is told
// the details and goes on.
TEST_F(AssistantThreadTest, CallsNotCarriedOutHaveARowInWords) {
  const json broken_call = {{"index", 2},
                            {"id", "call_2"},
                            {"function", {{"name", "add_marker"}, {"arguments", "{\"at\": 1"}}}};
  const std::string call_with_broken_arguments =
      sse({{"choices", {{{"index", 0}, {"delta", {{"tool_calls", {broken_call}}}}}}}});
  std::vector<std::string> first = answer("", {{"add_marker", {{"at", "soon"}}}, {"no_such_tool", json::object()}});
  first.insert(first.end() - 1, call_with_broken_arguments);
  model_.then_stream(first);
  model_.then_stream(answer("", {{"add_marker", marker_at(1.0, "A")}}));
  model_.then_stream(answer("Done: a marker now sits at 1.0 s."));
  start();
  prompt_and_wait("first");

  const json turn = json::parse(model_.bodies().at(1))["messages"];
  const std::string refusal = turn.at(3)["content"];
  ASSERT_TRUE(refusal.starts_with("rejected: invalid arguments for add_marker")) << refusal;
  EXPECT_TRUE(turn.at(4)["content"].get<std::string>().starts_with(
      "rejected: unknown tool 'no_such_tool'; available tools: add_track, "));
  EXPECT_TRUE(turn.at(5)["content"].get<std::string>().starts_with(
      "rejected: the arguments are not valid JSON: parse error"))
      << turn.at(5)["content"];
  // The call goes back to the model as it was read: without arguments.
  EXPECT_EQ(turn.at(2)["tool_calls"].at(2)["function"]["arguments"], "{}");

  const auto rows = sink_->rows();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[1], (ChatEntry{"error", "Rejected add_marker: " + refusal.substr(10)}));
  EXPECT_EQ(rows[2], (ChatEntry{"error", "the assistant asked for a tool this editor does not have: no_such_tool"}));
  EXPECT_EQ(rows[3], (ChatEntry{"error", "the assistant's edit could not be read"}));
  EXPECT_TRUE(rows[4].text.starts_with("added marker 'A' at 1.00s")) << rows[4].text;
  EXPECT_EQ(rows[6], (ChatEntry{"applied", "Applied 1 edit as one undo step."}));
}

// Ollama (before it numbered its calls), Gemini's compatible endpoint and some
// proxies send every call of a turn whole, each with its own id and none with an
// index: each is carried out as the call it is.
TEST_F(AssistantThreadTest, CallsAServiceSendsWithoutAnIndexAreEachCarriedOut) {
  const auto whole_call = [](const char* id, const json& arguments) {
    return json{{"id", id},
                {"type", "function"},
                {"function", {{"name", "add_marker"}, {"arguments", arguments.dump()}}}};
  };
  const json calls = {whole_call("call_a1", marker_at(1.0, "Question")),
                      whole_call("call_b2", marker_at(3.0, "Answer"))};
  model_.then_stream(
      {sse({{"choices",
             {{{"index", 0}, {"delta", {{"role", "assistant"}, {"tool_calls", calls}}}}}}}),
       sse({{"choices",
             {{{"index", 0}, {"delta", json::object()}, {"finish_reason", "tool_calls"}}}}}),
       "data: [DONE]\n\n"});
  model_.then_stream(answer("Marked both."));
  start();
  prompt_and_wait("Mark the question at 1 s and the answer at 3 s");

  const auto plans = preview_->plans();
  ASSERT_EQ(plans.size(), 1u);
  ASSERT_EQ(plans[0].size(), 2u);
  const json turn = json::parse(model_.bodies().at(1))["messages"];
  EXPECT_EQ(turn.at(2)["tool_calls"].at(0)["id"], "call_a1");
  EXPECT_EQ(turn.at(2)["tool_calls"].at(1)["id"], "call_b2");
  EXPECT_EQ(turn.at(3)["tool_call_id"], "call_a1");
  EXPECT_EQ(turn.at(4)["tool_call_id"], "call_b2");
  EXPECT_EQ(sink_->last_row(), (ChatEntry{"applied", "Applied 2 edits as one undo step."}));
}

// SGLang answered a streamed request that offered tools with one plain
// chat-completion document; the prompt ended without a word and nothing was done.
TEST_F(AssistantThreadTest, AServiceThatIgnoresStreamingIsHeardAllTheSame) {
  const auto document = [](const json& message, const char* reason) {
    return json{{"object", "chat.completion"},
                {"choices", {{{"index", 0}, {"message", message}, {"finish_reason", reason}}}}};
  };
  const json call = {
      {"id", "call_a1"},
      {"type", "function"},
      {"function", {{"name", "add_marker"}, {"arguments", marker_at(1.0, "Question").dump()}}}};
  model_.then([&](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        document({{"role", "assistant"}, {"content", nullptr}, {"tool_calls", {call}}},
                 "tool_calls")
            .dump(),
        "application/json");
  });
  model_.then([&](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        document({{"role", "assistant"}, {"content", "Marked the question."}}, "stop").dump(),
        "application/json");
  });
  start();
  prompt_and_wait("Mark the question at 1 s");

  const auto plans = preview_->plans();
  ASSERT_EQ(plans.size(), 1u);
  ASSERT_EQ(plans[0].size(), 1u);
  const auto rows = sink_->rows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[rows.size() - 2].text, "Marked the question.");
  EXPECT_EQ(rows.back(), (ChatEntry{"applied", "Applied 1 edit as one undo step."}));
}

// A model that answers with nothing (no word, no edit) is said so: the prompt
// had no reply in the chat at all, as if the request were still on its way.
TEST_F(AssistantThreadTest, AnAnswerWithNothingInItIsSaidSo) {
  model_.then_stream(answer(""));
  model_.then_stream(answer("Trimmed."));
  start();
  prompt_and_wait("Trim it");
  auto rows = sink_->rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back(), (ChatEntry{"status", "The model gave no answer."}));
  // An answer in words has no such row.
  prompt_and_wait("Trim it again");
  rows = sink_->rows();
  EXPECT_EQ(rows.back().text, "Trimmed.");
}

// The words of one answer's turns: after a look-up, which leaves no row, the
// next turn's words start a line of their own in the same row ("Looking.I
// looked." ran together); after an edit's row they start a row of their own.
TEST_F(AssistantThreadTest, EachTurnsWordsStartALineOfTheirOwn) {
  const struct {
    const char* name;
    std::vector<std::vector<std::string>> turns;
    std::vector<std::string> said;  // the "assistant" rows
  } cases[] = {
      {"a look-up between",
       {answer("Looking.", {{"describe_project", json::object()}}), answer("I looked.")},
       {"Looking.\nI looked."}},
      {"two look-ups, the second without words",
       {answer("Reading the words.", {{"describe_project", json::object()}}),
        answer("", {{"describe_project", json::object()}}), answer("Here they are.")},
       {"Reading the words.\nHere they are."}},
      {"an edit between",
       {answer("Adding.", {{"add_marker", marker_at(1.0, "A")}}), answer("Added.")},
       {"Adding.", "Added."}},
  };
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& turn : c.turns) model_.then_stream(turn);
    const std::size_t before = sink_->rows().size();
    prompt_and_wait(c.name);
    std::vector<std::string> said;
    const auto rows = sink_->rows();
    for (std::size_t i = before; i < rows.size(); ++i)
      if (rows[i].kind == "assistant") said.push_back(rows[i].text);
    EXPECT_EQ(said, c.said);
  }
}

// A pending plan that a new preview prompt's plan replaces says so where its card
// stood, above the new prompt; a preview prompt that only answers, or fails on its
// configuration, leaves the plan waiting and says nothing of a replacement.
TEST_F(AssistantThreadTest, APlanIsSaidReplacedOnlyWhereANewPlanTookItsPlace) {
  const auto rows_since = [&](std::size_t before) {
    const auto rows = sink_->rows();
    return std::vector<ChatEntry>(rows.begin() + static_cast<std::ptrdiff_t>(before), rows.end());
  };
  model_.then_stream(answer("", {{"add_marker", marker_at(1.0, "A")}}));
  model_.then_stream(answer("Planned."));
  start();
  prompt_and_wait("first", true);
  ASSERT_TRUE(sink_->has_plan);
  const std::vector<std::string> first_plan = sink_->plan_items;

  model_.then_stream(answer("It adds one marker."));
  std::size_t before = sink_->rows().size();
  prompt_and_wait("what does it do?", true);
  EXPECT_EQ(rows_since(before), (std::vector<ChatEntry>{{"user", "what does it do?"},
                                                        {"assistant", "It adds one marker."}}));
  EXPECT_TRUE(sink_->has_plan);
  EXPECT_EQ(sink_->plan_items, first_plan);

  const std::string config = fmt::format("[ai]\nbase_url = \"{}\"\nmodel = \"m\"\n", model_.base_url());
  write_config(fmt::format("[ai]\nbase_url = \"http://example.invalid/v1\"\nmodel = \"m\"\napi_key = \"{}\"\n", kKey));
  before = sink_->rows().size();
  prompt_and_wait("again", true);
  const auto failed = rows_since(before);
  ASSERT_EQ(failed.size(), 3u);
  EXPECT_EQ(failed[1].kind, "error");
  EXPECT_EQ(failed[2], (ChatEntry{"status", "The earlier plan is still waiting to be applied."}));
  EXPECT_TRUE(sink_->has_plan);
  EXPECT_EQ(sink_->plan_items, first_plan);

  write_config(config);
  model_.then_stream(answer("", {{"set_track_locked", {{"track", 11}, {"locked", true}}}}));
  model_.then_stream(answer("Planned anew."));
  before = sink_->rows().size();
  prompt_and_wait("lock the main track", true);
  const auto replaced = rows_since(before);
  ASSERT_GE(replaced.size(), 2u);
  EXPECT_EQ(replaced[0], (ChatEntry{"status", "Plan replaced \xe2\x80\x94 nothing was applied."}));
  EXPECT_EQ(replaced[1], (ChatEntry{"user", "lock the main track"}));
  EXPECT_EQ(replaced.back(), (ChatEntry{"assistant", "Planned anew."}));
  EXPECT_EQ(sink_->plan_items, (std::vector<std::string>{"locked track 11"}));
  send(request::Apply{});
  ASSERT_TRUE(sink_->wait([&] { return sink_->plan_applied; }));
  ASSERT_EQ(preview_->plans().size(), 1u);
  EXPECT_EQ(preview_->plans()[0].size(), 1u);
}

// The rows name the items the project will hold: the sandbox draws no number from
// the live project, so a dropped plan leaves nothing behind, and the next number the
// live project draws is the one the plan named.
TEST_F(AssistantThreadTest, PlanRowsNameWhatTheProjectWillHold) {
  const auto plan_twice = [&] {
    model_.then_stream(answer("", {{"add_track", {{"kind", "text"}, {"name", "Notes"}}},
                                   {"add_marker", marker_at(2.5, "B")}}));
    model_.then_stream(answer("Planned."));
  };
  plan_twice();
  start();
  prompt_and_wait("plan", true);
  const std::vector<std::string> first = sink_->plan_items;
  ASSERT_EQ(first.size(), 2u);
  send(request::Discard{});
  plan_twice();
  prompt_and_wait("plan again", true);
  EXPECT_EQ(sink_->plan_items, first);

  const std::string track = fmt::format("added Text track 'Notes' (track {})", models::next_track_id().value);
  const std::string marker =
      fmt::format("added marker 'B' at 2.50s (marker {})", models::next_marker_id().value);
  EXPECT_EQ(first, (std::vector<std::string>{track, marker}));
}

// What a plan does to a transition is said in the row the user reads and the
// answer the model reads: a removal names the transition it takes, a split the
// part after the cut that now carries the transition after the clip, also once
// the live project gave that part an id of its own.
TEST_F(AssistantThreadTest, PlanRowsSayWhatBecomesOfATransition) {
  // The demo project's crossfade joins clip 100, [0 s, 3 s) on track 11, to clip 101.
  const struct {
    const char* tool;
    json arguments;
    // The row, given the id the split's part after the cut is forecast.
    std::function<std::string(std::uint64_t)> row;
  } cases[] = {
      {"remove_transition",
       {{"clip", 100}},
       [](std::uint64_t) {
         return std::string(
             "removed transition after clip 100; the crossfade between clip 100 and clip 101 goes");
       }},
      {"split_clip",
       {{"clip", 100}, {"at", 1.5}},
       [](std::uint64_t part) {
         return fmt::format(
             "split clip 100 at 1.50s (new clip {0}); the crossfade between clip 100 and clip 101 "
             "is now between clip {0} and clip 101",
             part);
       }},
  };
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    model_.then_stream(answer("", {{c.tool, c.arguments}}));
    model_.then_stream(answer("Planned."));
    prompt_and_wait("see to the crossfade", true);
    // The sandbox forecast the id the counter hands out next.
    const std::uint64_t part = models::next_clip_id().value;
    const std::string row = c.row(part);
    EXPECT_EQ(sink_->plan_items, (std::vector<std::string>{row}));
    EXPECT_EQ(last_tool_result(model_.bodies().size() - 1), "ok: " + row);

    // The live project gives the part after the cut another id: the row
    // names that one, and still says where the crossfade went.
    preview_->reply = {PlanReply::Kind::Applied, {}, {part + 5}};
    const auto applied_rows = [](const std::vector<ChatEntry>& rows) {
      return std::ranges::count(rows, std::string("applied"), &ChatEntry::kind);
    };
    const auto before = applied_rows(sink_->rows());
    send(request::Apply{});
    // (The wait holds the sink's lock.)
    ASSERT_TRUE(sink_->wait([&] { return applied_rows(sink_->chat.rows()) > before; }));
    std::vector<std::string> actions;
    for (const ChatEntry& r : sink_->rows())
      if (r.kind == "action") actions.push_back(r.text);
    EXPECT_THAT(actions, ::testing::Contains(c.row(part + 5)));
    preview_->reply = {PlanReply::Kind::Applied, {}, {}};
  }
}

// The chat's Undo takes the applied plan back through the live project's owner, once:
// the owner, which sees every undo and redo of the plan, rewrites its row.
TEST_F(AssistantThreadTest, TheChatUndoAsksTheOwnerOnce) {
  model_.then_stream(answer("", {{"add_marker", marker_at(1.0, "A")},
                                 {"set_track_locked", {{"track", 11}, {"locked", true}}}}));
  model_.then_stream(answer("Done."));
  start();
  prompt_and_wait("two edits");
  ASSERT_EQ(sink_->last_row(), (ChatEntry{"applied", "Applied 2 edits as one undo step."}));
  ASSERT_TRUE(sink_->plan_applied);

  send(request::UndoPlan{});
  ASSERT_TRUE(sink_->wait([&] { return !sink_->plan_applied; }));
  // Nothing is left to undo from the chat.
  send(request::UndoPlan{});
  model_.then_stream(answer("", {{"add_marker", marker_at(3.0, "C")}}));
  model_.then_stream(answer("Done."));
  prompt_and_wait("one more");
  EXPECT_EQ(preview_->undos.load(), 1);

  preview_->undo_reply = false;
  send(request::UndoPlan{});
  model_.then_stream(answer("Hello."));
  prompt_and_wait("hi");
  EXPECT_EQ(preview_->undos.load(), 2);
  EXPECT_EQ(sink_->rows()[sink_->rows().size() - 3], (ChatEntry{"applied", "Applied 1 edit as one undo step."}));
}

TEST_F(AssistantThreadTest, PreviewPromptThatStopsEarlyShowsTheOlderPlanAgain) {
  model_.then_stream(answer("", {{"add_marker", marker_at(1.0, "A")}}));
  model_.then_stream(answer("Planned."));
  start();
  prompt_and_wait("first", true);
  ASSERT_TRUE(sink_->has_plan);

  const std::string config = fmt::format("[ai]\nbase_url = \"{}\"\nmodel = \"m\"\n", model_.base_url());
  write_config("[ai]\nbase_url = 5\n");
  prompt_and_wait("second", true);
  const auto rows = sink_->rows();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_TRUE(rows[rows.size() - 2].text.starts_with("could not parse ")) << rows[rows.size() - 2].text;
  // The card that comes back is the earlier plan's, and the chat says so.
  EXPECT_EQ(rows.back(), (ChatEntry{"status", "The earlier plan is still waiting to be applied."}));
  // The panel and the thread agree: the first plan is still pending, and Apply applies it.
  EXPECT_TRUE(sink_->has_plan);
  ASSERT_EQ(sink_->plan_items.size(), 1u);
  EXPECT_TRUE(sink_->plan_items[0].starts_with("added marker 'A' at 1.00s"));

  // Stopped while the model thinks: "Applied" never follows the Stop's own row.
  write_config(config);
  model_.then_stall(text_chunk("Thinking"));
  const std::size_t before = sink_->rows().size();
  prompt("third", true);
  ASSERT_TRUE(sink_->wait([&] { return sink_->chat.rows().back().text == "Thinking"; }));
  cancel_->store(true);
  ASSERT_TRUE(sink_->wait_prompts(3));
  send(request::Apply{});
  ASSERT_TRUE(sink_->wait([&] { return sink_->plan_applied; }));
  ASSERT_EQ(preview_->plans().size(), 1u);
  const auto after = sink_->rows();
  EXPECT_EQ(std::vector<ChatEntry>(after.begin() + static_cast<std::ptrdiff_t>(before), after.end()),
            (std::vector<ChatEntry>{{"user", "third"},
                                    {"assistant", "Thinking"},
                                    {"error", "Stopped \xe2\x80\x94 nothing was applied."},
                                    {"status", "The earlier plan is still waiting to be applied."},
                                    {"applied", "Applied 1 edit as one undo step."}}));
}

struct FailureCase {
  const char* name;
  std::function<void(ScriptedModel&, AssistantOptions&, FakePreview&)> arrange;
  std::string expected_row;  // exact, or a prefix when it ends in "…"
  bool without_gpu = false;  // no Vulkan driver can be found during the prompt
};

// Points the Vulkan loader at a driver list that does not exist while it
// lives, so that no engine can be made; the variables are restored after.
class NoGpuDriver {
 public:
  NoGpuDriver() {
    for (auto& [name, old] : saved_) {
      if (const char* value = std::getenv(name)) old = value;
      ::setenv(name, "/nonexistent/tarvane_icd.json", 1);
    }
  }
  ~NoGpuDriver() {
    for (const auto& [name, old] : saved_) {
      if (old) {
        ::setenv(name, old->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  NoGpuDriver(const NoGpuDriver&) = delete;
  NoGpuDriver& operator=(const NoGpuDriver&) = delete;

 private:
  std::pair<const char*, std::optional<std::string>> saved_[2] = {{"VK_DRIVER_FILES", {}},
                                                                   {"VK_ICD_FILENAMES", {}}};
};

class AssistantFailures : public AssistantThreadTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AssistantFailures, EndWithAnErrorRowAndApplyNothing) {
  GetParam().arrange(model_, options_, *preview_);
  std::optional<NoGpuDriver> no_gpu;
  if (GetParam().without_gpu) no_gpu.emplace();
  start();
  prompt_and_wait("do it");
  no_gpu.reset();
  const ChatEntry last = sink_->last_row();
  EXPECT_EQ(last.kind, "error");
  const std::string& expected = GetParam().expected_row;
  if (expected.ends_with("\xe2\x80\xa6")) {
    const std::string prefix = expected.substr(0, expected.size() - 3);
    EXPECT_TRUE(last.text.starts_with(prefix)) << last.text;
    // The sandbox's start-up failure has a text of its own; every run failure ends alike.
    if (!prefix.starts_with("agent sandbox engine")) {
      EXPECT_TRUE(last.text.ends_with(kNothingApplied)) << last.text;
    }
  } else {
    EXPECT_EQ(last.text, expected);
  }
  EXPECT_TRUE(preview_->plans().empty());
  EXPECT_FALSE(sink_->running);
  EXPECT_FALSE(sink_->has_plan);
}

const auto kMarkers = [](int n) {
  std::vector<std::pair<std::string, json>> calls;
  for (int i = 0; i < n; ++i) calls.emplace_back("add_marker", json{{"at", i}});
  return calls;
};

INSTANTIATE_TEST_SUITE_P(
    Cases, AssistantFailures,
    ::testing::Values(
        FailureCase{"TurnCap",
                    [](ScriptedModel& m, AssistantOptions& o, FakePreview&) {
                      o.max_turns = 3;
                      m.then_stream(answer("", {{"add_marker", {{"at", 1}}}}));
                      m.then_stream(answer("", {{"describe_project", json::object()}}));
                    },
                    "exceeded the 3-turn cap for one prompt \xe2\x80\x94 nothing was applied."},
        FailureCase{"EditCapCountsRejectedCalls",
                    [](ScriptedModel& m, AssistantOptions& o, FakePreview&) {
                      o.max_edits = 3;
                      auto calls = kMarkers(2);
                      calls.emplace_back("no_such_tool", json::object());
                      calls.emplace_back("add_marker", json{{"at", 9}});
                      m.then_stream(answer("", calls));
                    },
                    "exceeded the 3-edit cap for one prompt \xe2\x80\x94 nothing was applied."},
        FailureCase{"DefaultEditCap",
                    [](ScriptedModel& m, AssistantOptions&, FakePreview&) {
                      m.then_stream(answer("", kMarkers(33)));
                    },
                    "exceeded the 32-edit cap for one prompt \xe2\x80\x94 nothing was applied."},
        FailureCase{"OutOfTokens",
                    [](ScriptedModel& m, AssistantOptions&, FakePreview&) {
                      m.then_stream(answer("", {{"add_marker", {{"at", 1}}}}));
                      m.then_stream(answer("I will now", {}, "length"));
                    },
                    "the model ran out of tokens mid-answer \xe2\x80\x94 nothing was applied."},
        FailureCase{"HttpError",
                    [](ScriptedModel& m, AssistantOptions&, FakePreview&) {
                      m.then([](const httplib::Request&, httplib::Response& r) {
                        r.status = 500;
                        r.set_content("model overloaded", "text/plain");
                      });
                    },
                    "the AI provider answered HTTP 500: model overloaded \xe2\x80\x94 nothing was "
                    "applied."},
        // The service's own words, not its error object.
        FailureCase{"HttpErrorObject",
                    [](ScriptedModel& m, AssistantOptions&, FakePreview&) {
                      m.then([](const httplib::Request&, httplib::Response& r) {
                        r.status = 500;
                        r.set_content(R"({"error":{"message":"scripted failure"}})",
                                      "application/json");
                      });
                    },
                    "the AI provider answered HTTP 500: scripted failure \xe2\x80\x94 nothing was "
                    "applied."},
        // A proxy's error page by its title, not all of its text.
        FailureCase{"HttpErrorPage",
                    [](ScriptedModel& m, AssistantOptions&, FakePreview&) {
                      m.then([](const httplib::Request&, httplib::Response& r) {
                        r.status = 502;
                        r.set_content(
                            "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
                            "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>"
                            "nginx/1.22.1</center>\r\n</body>\r\n</html>\r\n",
                            "text/html");
                      });
                    },
                    "the AI provider answered HTTP 502: Bad Gateway \xe2\x80\x94 nothing was "
                    "applied."},
        FailureCase{
            "BadChunk",
            [](ScriptedModel& m, AssistantOptions&, FakePreview&) {
              m.then_stream({"data: {not json\n\n"});
            },
            "the AI provider's answer could not be read: part of it is not JSON (\"{not json\") "
            "\xe2\x80\x94 nothing was applied."},
        FailureCase{"Stall",
                    [](ScriptedModel& m, AssistantOptions& o, FakePreview&) {
                      o.client.stall_timeout = 200ms;
                      m.then_stall(text_chunk("Let me"));
                    },
                    "could not reach the AI provider: stream read failed: \xe2\x80\xa6"},
        FailureCase{
            "SnapshotUnanswered",
            [](ScriptedModel&, AssistantOptions&, FakePreview& p) { p.answer_snapshots = false; },
            "The editor engine is not responding."},
        FailureCase{"SandboxEngineFails", [](ScriptedModel&, AssistantOptions&, FakePreview&) {},
                    "agent sandbox engine failed to start: no GPU adapter available", true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(AssistantThreadTest, UnreachableServiceAndRefusedPlan) {
  {
    ScriptedModel gone;
    write_config(fmt::format("[ai]\nbase_url = \"{}\"\nmodel = \"m\"\n", gone.base_url()));
  }
  preview_->reply = PlanReply{PlanReply::Kind::Refused, "clip 105 is locked"};
  start();
  prompt_and_wait("hello");
  EXPECT_TRUE(sink_->last_row().text.starts_with("could not reach the AI provider: "))
      << sink_->last_row().text;
  EXPECT_TRUE(sink_->last_row().text.ends_with(kNothingApplied));

  write_config(fmt::format("[ai]\nbase_url = \"{}\"\nmodel = \"m\"\n", model_.base_url()));
  model_.then_stream(answer("", {{"remove_clip", {{"clip", 105}}}}));
  model_.then_stream(answer("Removed."));
  prompt_and_wait("remove it");
  EXPECT_EQ(
      sink_->last_row(),
      (ChatEntry{"error", "Could not apply the plan: clip 105 is locked. Nothing was changed."}));
  EXPECT_FALSE(sink_->plan_applied);
}

// A configuration file that cannot be parsed is not a missing [ai] table: from the
// start the panel has the file's own error, which a corrected file clears.
TEST_F(AssistantThreadTest, AnUnreadableConfigurationIsReportedFromTheStart) {
  write_config("[ai]\nbase_url = 5\nmodel = \"m\"\n");
  start();
  ASSERT_TRUE(sink_->wait([&] { return !sink_->config_error.empty(); }));
  EXPECT_FALSE(sink_->configured);
  EXPECT_EQ(sink_->config_error, "could not parse " + options_.config_path.string() +
                                     ": line 2, column 12: `base_url` in [ai] must be text in quotes, "
                                     "not a whole number");

  // Mended: the setup card clears without a prompt.
  write_config(fmt::format("[ai]\nbase_url = \"{}\"\nmodel = \"m\"\n", model_.base_url()));
  EXPECT_TRUE(sink_->wait([&] { return sink_->configured && sink_->config_error.empty(); }));
  model_.then_stream(answer("Hello."));
  prompt_and_wait("hi");
  EXPECT_TRUE(sink_->configured);
  EXPECT_EQ(sink_->config_error, "");
}

// A configuration read that does not end (a pipe nobody writes, a stalled disk)
// holds up neither the window's close nor a Stop.
TEST_F(AssistantThreadTest, NoWaitOnAConfigurationReadThatDoesNotEnd) {
  // Lets every reader still blocked on the pipe go, whatever the test did.
  const auto release_readers = [&] {
    for (int i = 0; i < 4; ++i) {
      const int fd = ::open(options_.config_path.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) break;  // no reader waits
      ::close(fd);
      std::this_thread::sleep_for(50ms);
    }
  };
  start();
  ASSERT_TRUE(sink_->wait([&] { return sink_->configured; }));
  fs::remove(options_.config_path);
  ASSERT_EQ(::mkfifo(options_.config_path.c_str(), 0600), 0);

  prompt("hi");
  ASSERT_TRUE(sink_->wait([&] { return sink_->chat.rows().size() == 1; }));
  cancel_->store(true);
  const bool stopped = sink_->wait_prompts(1);
  release_readers();
  ASSERT_TRUE(stopped) << "Stop waited for the configuration read";
  EXPECT_EQ(sink_->last_row(), (ChatEntry{"error", "Stopped \xe2\x80\x94 nothing was applied."}));

  prompt("again");
  ASSERT_TRUE(sink_->wait([&] { return sink_->chat.rows().size() == 3; }));
  auto closed = std::async(std::launch::async, [&] { stop(); });
  const bool closed_in_time = closed.wait_for(90s) == std::future_status::ready;
  release_readers();
  closed.wait();
  EXPECT_TRUE(closed_in_time) << "closing waited for the configuration read";
  release_readers();
}

TEST_F(AssistantThreadTest, ConfigurationCasesSurfaceAsChatRows) {
  fs::remove(options_.config_path);
  start();
  ASSERT_TRUE(sink_->wait([&] { return !sink_->config_path.empty(); }));
  EXPECT_EQ(sink_->config_path, options_.config_path.string());
  EXPECT_FALSE(sink_->configured);

  prompt_and_wait("hi");
  EXPECT_EQ(sink_->last_row(),
            (ChatEntry{"error", "No AI provider configured. Add an [ai] table to " +
                                    options_.config_path.string() +
                                    " (base_url + model), then send again."}));
  EXPECT_EQ(preview_->snapshots, 0);

  write_config("[ai]\nbase_url = \"http://127.0.0.1:1/v1\"\n");
  prompt_and_wait("hi");
  EXPECT_TRUE(sink_->last_row().text.starts_with("could not parse " +
                                                 options_.config_path.string() + ": "));
  EXPECT_NE(sink_->last_row().text.find("[ai] needs `model`"), std::string::npos)
      << sink_->last_row().text;

  write_config(
      "[ai]\nbase_url = \"http://127.0.0.1:1/v1\"\nmodel = \"m\"\napi_key = \"x\"\n"
      "api_key_env = \"TARVANE_AGENT_TEST_UNSET_KEY\"\n");
  prompt_and_wait("hi");
  EXPECT_EQ(sink_->last_row(), (ChatEntry{"error",
                                          "api_key_env points at 'TARVANE_AGENT_TEST_UNSET_KEY' "
                                          "but that environment variable is unset"}));
  EXPECT_EQ(preview_->snapshots, 0);

  // A key that would travel in the clear to another host is refused before sending.
  write_config(fmt::format(
      "[ai]\nbase_url = \"http://example.invalid/v1\"\nmodel = \"m\"\napi_key = \"{}\"\n", kKey));
  prompt_and_wait("hi");
  EXPECT_TRUE(sink_->last_row().text.ends_with(kNothingApplied)) << sink_->last_row().text;
  EXPECT_EQ(sink_->last_row().text.find(kKey), std::string::npos);
  EXPECT_TRUE(sink_->configured);
  EXPECT_EQ(sink_->prompts_ended, 4);
}

// Stop while the service sends nothing: the prompt ends at once, not at the stall limit.
TEST_F(AssistantThreadTest, StopTakesEffectWhileAReadWaits) {
  options_.client.stall_timeout = 60s;
  model_.then_stall(text_chunk("Thinking"));
  start();
  prompt("long job");
  ASSERT_TRUE(sink_->wait([&] {
    return !sink_->chat.rows().empty() && sink_->chat.rows().back().kind == "assistant";
  }));
  cancel_->store(true);
  ASSERT_TRUE(sink_->wait_prompts(1));
  EXPECT_EQ(sink_->last_row(), (ChatEntry{"error", "Stopped \xe2\x80\x94 nothing was applied."}));
}

// Discard and a reset reach the thread while a request hangs: they stop it and are
// served, and the conversation starts over, its rows gone with it (the stopped
// prompt's last row among them).
TEST_F(AssistantThreadTest, DiscardAndResetAreServedDuringAStuckRequest) {
  options_.client.stall_timeout = 60s;
  model_.then_stall(text_chunk("Thinking"));
  start();
  prompt("long job");
  ASSERT_TRUE(sink_->wait([&] {
    return !sink_->chat.rows().empty() && sink_->chat.rows().back().kind == "assistant";
  }));
  send(request::Discard{});
  send(request::ResetConversation{});
  ASSERT_TRUE(sink_->wait_prompts(1));
  ASSERT_TRUE(sink_->wait([&] { return sink_->chat.rows().empty(); }));

  // The thread still serves prompts afterwards, and the model hears nothing
  // of the forgotten one.
  model_.then_stream(answer("Hello."));
  prompt_and_wait("hi");
  EXPECT_EQ(sink_->rows(), (std::vector<ChatEntry>{{"user", "hi"}, {"assistant", "Hello."}}));
  EXPECT_EQ(model_.bodies().back().find("long job"), std::string::npos);
}

// A worker that never answers the snapshot request does not hold up a Stop.
TEST_F(AssistantThreadTest, StopWhileWaitingForTheSnapshot) {
  preview_->hold_snapshots = true;
  start();
  prompt("hi");
  for (int i = 0; i < 20'000 && preview_->snapshots.load() == 0; ++i)
    std::this_thread::sleep_for(1ms);
  ASSERT_EQ(preview_->snapshots.load(), 1);
  send(request::Discard{});
  ASSERT_TRUE(sink_->wait_prompts(1));
  EXPECT_EQ(sink_->last_row(), (ChatEntry{"error", "Stopped \xe2\x80\x94 nothing was applied."}));
}

// Apply while a later preview prompt is stuck is served at once.
TEST_F(AssistantThreadTest, ApplyIsServedWhileAPromptRuns) {
  options_.client.stall_timeout = 60s;
  model_.then_stream(answer("", {{"add_marker", marker_at(1.0, "A")}}));
  model_.then_stream(answer("Planned."));
  start();
  prompt_and_wait("first", true);
  model_.then_stall(text_chunk("Thinking"));
  prompt("second", true);
  ASSERT_TRUE(
      sink_->wait([&] { return sink_->running && sink_->chat.rows().back().text == "Thinking"; }));
  send(request::Apply{});
  ASSERT_TRUE(sink_->wait([&] { return sink_->plan_applied; }));
  EXPECT_EQ(preview_->plans().size(), 1u);
  EXPECT_TRUE(sink_->running);
  cancel_->store(true);
  ASSERT_TRUE(sink_->wait_prompts(2));
  EXPECT_FALSE(sink_->has_plan);
}

}  // namespace
}  // namespace tarvane::ai::agent
