#pragma once
// Test doubles around the assistant: a chat service on loopback that answers from a
// script, a sink that keeps what the panel would show, and a live-project owner that
// hands out the demo project and records the plans it is asked to replay.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tarvane/ai/agent/assistant_links.hpp"
#include "tarvane/testing/loopback_server.hpp"

namespace tarvane::ai::agent::testing {

using nlohmann::json;
using namespace std::chrono_literals;

// "data: {chunk}\n\n"
inline std::string sse(const json& chunk) { return "data: " + chunk.dump() + "\n\n"; }
inline std::string text_chunk(const std::string& piece) {
  return sse({{"choices", {{{"index", 0}, {"delta", {{"content", piece}}}}}}});
}
// One answer: optional text, then tool calls {name, arguments} with ids call_0, call_1, ...
inline std::vector<std::string> answer(const std::string& text,
                                       const std::vector<std::pair<std::string, json>>& calls = {},
                                       const std::string& finish = "") {
  std::vector<std::string> pieces;
  if (!text.empty()) pieces.push_back(text_chunk(text));
  for (std::size_t i = 0; i < calls.size(); ++i) {
    json call = {{"index", i},
                 {"id", "call_" + std::to_string(i)},
                 {"function", {{"name", calls[i].first}, {"arguments", calls[i].second.dump()}}}};
    pieces.push_back(sse({{"choices", {{{"index", 0}, {"delta", {{"tool_calls", {call}}}}}}}}));
  }
  if (!finish.empty())
    pieces.push_back(
        sse({{"choices", {{{"index", 0}, {"delta", json::object()}, {"finish_reason", finish}}}}}));
  pieces.emplace_back("data: [DONE]\n\n");
  return pieces;
}

// A chat-completion service on 127.0.0.1 that plays one scripted answer per request;
// when the script runs out it repeats the last answer.
class ScriptedModel {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  ScriptedModel() {
    server_.answer([this](const httplib::Request& request, httplib::Response& response) {
      Handler handler;
      {
        std::lock_guard lock(mutex_);
        if (!script_.empty()) {
          last_ = script_.front();
          script_.pop_front();
        }
        handler = last_;
      }
      if (handler) handler(request, response);
    });
  }
  ScriptedModel(const ScriptedModel&) = delete;
  ScriptedModel& operator=(const ScriptedModel&) = delete;

  void then(Handler handler) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(handler));
  }
  void then_stream(std::vector<std::string> pieces) {
    then([pieces](const httplib::Request&, httplib::Response& response) {
      ::tarvane::testing::LoopbackServer::stream_pieces(response, pieces);
    });
  }
  // Sends `first` and then nothing until the test ends.
  void then_stall(std::string first) {
    then([this, first](const httplib::Request&, httplib::Response& response) {
      response.set_chunked_content_provider(
          "text/event-stream", [this, first](std::size_t offset, httplib::DataSink& sink) {
            if (offset == 0) return sink.write(first.data(), first.size());
            server_.hold();
            sink.done();
            return true;
          });
    });
  }

  std::string base_url() const { return server_.base_url(); }
  std::vector<std::string> bodies() const {
    std::vector<std::string> out;
    for (const auto& request : server_.seen()) out.push_back(request.body);
    return out;
  }
  std::vector<std::string> authorizations() const {
    std::vector<std::string> out;
    for (const auto& request : server_.seen()) {
      auto it = request.headers.find("Authorization");
      out.push_back(it == request.headers.end() ? "" : it->second);
    }
    return out;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<Handler> script_;
  Handler last_;
  // Last, so it stops (and no handler runs) before the script goes.
  ::tarvane::testing::LoopbackServer server_;
};

// Keeps the panel's state as the UI would after running every posted closure.
class RecordingSink final : public AssistantSink {
 public:
  void set_config_path(std::string path) override {
    update([&] { config_path = std::move(path); });
  }
  void set_configured(bool value) override {
    update([&] { configured = value; });
  }
  void set_config_error(std::string error) override {
    update([&] { config_error = std::move(error); });
  }
  void append_row(ChatEntry entry) override {
    update([&] { chat.append(std::move(entry)); });
  }
  void insert_row_above_prompt(ChatEntry entry) override {
    update([&] { chat.insert_above_prompt(std::move(entry)); });
  }
  void clear_rows() override {
    update([&] { chat.clear(); });
  }
  void extend_text(std::string piece) override {
    update([&] { chat.extend(piece); });
  }
  void relabel_row(std::string from, std::string to) override {
    update([&] { chat.relabel(from, std::move(to)); });
  }
  void set_running(bool value) override {
    update([&] {
      running = value;
      if (!value) ++prompts_ended;
    });
  }
  void set_has_plan(bool value) override {
    update([&] { has_plan = value; });
  }
  void set_plan_items(std::vector<std::string> items) override {
    update([&] { plan_items = std::move(items); });
  }
  void set_plan_applied(bool value) override {
    update([&] { plan_applied = value; });
  }

  // Waits (bounded, so a fault fails the test instead of hanging it) until `done` holds.
  template <class Pred>
  bool wait(Pred done, std::chrono::milliseconds bound = 90s) {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, bound, [&] { return done(); });
  }
  bool wait_prompts(int count) {
    return wait([&] { return prompts_ended >= count; });
  }
  std::vector<ChatEntry> rows() {
    std::lock_guard lock(mutex);
    return chat.rows();
  }
  ChatEntry last_row() {
    std::lock_guard lock(mutex);
    return chat.rows().empty() ? ChatEntry{} : chat.rows().back();
  }

  std::mutex mutex;
  std::condition_variable cv;
  ChatLog chat;
  std::string config_path;
  bool configured = false;
  std::string config_error;
  bool running = false;
  bool has_plan = false;
  bool plan_applied = false;
  std::vector<std::string> plan_items;
  int prompts_ended = 0;

 private:
  template <class F>
  void update(F f) {
    {
      std::lock_guard lock(mutex);
      f();
    }
    cv.notify_all();
  }
};

// The live project's owner. `answer_snapshots` false plays a worker that is gone.
class FakePreview final : public PreviewLink {
 public:
  explicit FakePreview(models::Project project) : project_(std::move(project)) {}

  std::optional<ProjectCopy> snapshot(const std::atomic<bool>& cancel) override {
    ++snapshots;
    if (hold_snapshots) {
      // A worker that never answers: only the cancel flag ends the wait.
      auto [tx, rx] = support::make_channel<ProjectCopy>();
      return await_reply(rx, cancel);
    }
    if (!answer_snapshots) return std::nullopt;
    return ProjectCopy{project_, 1};
  }
  PlanReply apply_plan(std::vector<AppliedEdit> plan, std::uint64_t) override {
    std::lock_guard lock(mutex_);
    plans_.push_back(std::move(plan));
    return reply;
  }
  bool undo_plan() override {
    ++undos;
    return undo_reply;
  }
  std::vector<std::vector<AppliedEdit>> plans() const {
    std::lock_guard lock(mutex_);
    return plans_;
  }

  std::atomic<int> snapshots{0};
  std::atomic<bool> answer_snapshots{true};
  std::atomic<bool> hold_snapshots{false};
  PlanReply reply{PlanReply::Kind::Applied, {}};
  std::atomic<int> undos{0};
  std::atomic<bool> undo_reply{true};

 private:
  models::Project project_;
  mutable std::mutex mutex_;
  std::vector<std::vector<AppliedEdit>> plans_;
};

}  // namespace tarvane::ai::agent::testing
