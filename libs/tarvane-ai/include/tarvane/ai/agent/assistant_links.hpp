#pragma once
// What the assistant thread needs from the rest of the program, kept to three small
// interfaces so that the preview worker and the user interface plug in without the
// assistant knowing either:
//   - AssistantSink: where chat rows and panel state go (the UI posts them to its loop);
//   - PreviewLink: the live project's owner, which hands out a copy of the project and
//     replays an accepted plan as one undo step;
//   - ChatLog: the rules by which rows and streamed text build the chat list, for the
//     sink's owner to apply on its own thread.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvane/ai/agent/agent_types.hpp"
#include "tarvane/ai/agent/project_copy.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/support/channel.hpp"

namespace tarvane::ai::agent {

// The assistant panel's state as the assistant thread writes it. Called from the
// assistant's threads, never the UI thread: an implementation posts each call to the
// UI in call order and must be safe to call from any thread. Nothing may block long.
class AssistantSink {
 public:
  virtual ~AssistantSink() = default;
  virtual void set_config_path(std::string path) = 0;
  virtual void set_configured(bool configured) = 0;
  // Why the configuration file could not be read or parsed, after every read of it;
  // empty when it was read (or is missing).
  virtual void set_config_error(std::string error) = 0;
  // A new chat row.
  virtual void append_row(ChatEntry entry) = 0;
  // A new row just above the newest "user" row (ChatLog::insert_above_prompt).
  virtual void insert_row_above_prompt(ChatEntry entry) = 0;
  // Every row goes: the conversation they showed was forgotten.
  virtual void clear_rows() = 0;
  // Streamed answer text: extends the last row when it is an "assistant" row, else
  // starts one (ChatLog::extend).
  virtual void extend_text(std::string piece) = 0;
  // Gives the newest "action" row whose text is `from` the text `to`
  // (ChatLog::relabel): a plan's rows name what the live project holds.
  virtual void relabel_row(std::string from, std::string to) = 0;
  virtual void set_running(bool running) = 0;
  virtual void set_has_plan(bool has_plan) = 0;
  virtual void set_plan_items(std::vector<std::string> items) = 0;
  virtual void set_plan_applied(bool applied) = 0;

 protected:
  AssistantSink() = default;
  AssistantSink(const AssistantSink&) = default;
  AssistantSink& operator=(const AssistantSink&) = default;
};

// The answer of the live project's owner to a plan.
struct PlanReply {
  enum class Kind : std::uint8_t { Applied, Refused, NotResponding };
  Kind kind = Kind::NotResponding;
  std::string text;  // why the plan was refused (Refused only)
  // Applied only: the id the live project gave what each step created, 0
  // where a step created nothing; empty when the owner does not say.
  std::vector<std::uint64_t> created;
};

// The owner of the live project (the preview worker). Both calls block the assistant.
class PreviewLink {
 public:
  virtual ~PreviewLink() = default;
  // A copy of the live project and its state's number; nullopt when the owner does
  // not answer (gone, or its reply channel closed). Must return soon after `cancel`
  // is raised, so that a Stop is never held up by a busy worker: await_reply does
  // both.
  [[nodiscard]] virtual std::optional<ProjectCopy> snapshot(const std::atomic<bool>& cancel) = 0;
  // Replays and validates every edit on the live project inside one history group and
  // rolls the whole plan back on the first failure. `made_in` is the state of the copy
  // the plan was made on: a live project in another state refuses the whole plan,
  // since its edits name places and clips of the copy.
  [[nodiscard]] virtual PlanReply apply_plan(std::vector<AppliedEdit> plan,
                                             std::uint64_t made_in) = 0;
  // Undoes the plan apply_plan applied last while its step is still the newest undo
  // step; true when it did. The owner rewrites the plan's row on every undo and
  // redo of the plan (the window's keys undo and redo it too).
  [[nodiscard]] virtual bool undo_plan() = 0;
  // Asks for the shots of media item `media` to be found and waits a while
  // for them: its analysis once they are there, the words saying why not
  // otherwise (the scan failed, was stopped, or still runs after the wait).
  [[nodiscard]] virtual std::expected<models::AnalysisRef, std::string> await_shots(
      models::MediaId media, const std::atomic<bool>& cancel) {
    (void)media;
    (void)cancel;
    return std::unexpected(std::string("this editor does not scan footage for shot changes"));
  }
  // Asks for media item `media` to be transcribed and waits a while for it:
  // its analysis once the transcript is there, the words saying why not
  // otherwise (no speech server is set up, the server failed, the job was
  // stopped, or it still runs after the wait). `started` is called when the
  // job is asked for.
  [[nodiscard]] virtual std::expected<models::AnalysisRef, std::string> await_transcript(
      models::MediaId media, const std::atomic<bool>& cancel, const std::function<void()>& started) {
    (void)media;
    (void)cancel;
    (void)started;
    return std::unexpected(std::string("this editor does not transcribe speech"));
  }

 protected:
  PreviewLink() = default;
  PreviewLink(const PreviewLink&) = default;
  PreviewLink& operator=(const PreviewLink&) = default;
};

// Waits for the one reply on a one-slot reply channel: the value, or nullopt when the
// channel closed without one or `cancel` was raised (looked at every `poll`).
template <class T>
[[nodiscard]] std::optional<T> await_reply(
    const support::Receiver<T>& reply, const std::atomic<bool>& cancel,
    std::chrono::milliseconds poll = std::chrono::milliseconds(20)) {
  while (!cancel.load(std::memory_order_relaxed)) {
    if (auto value = reply.recv_for(poll)) return value;
    if (reply.disconnected()) return std::nullopt;
  }
  return std::nullopt;
}

// The chat list and its two edits, as the assistant panel keeps it.
class ChatLog {
 public:
  void append(ChatEntry entry) { rows_.push_back(std::move(entry)); }
  // Appends the piece to the last row when that row is an "assistant" row; otherwise
  // (no rows, or another kind) starts a new "assistant" row with it.
  void extend(std::string_view piece) {
    if (!rows_.empty() && rows_.back().kind == "assistant") {
      rows_.back().text += piece;
    } else {
      rows_.push_back(ChatEntry{"assistant", std::string(piece)});
    }
  }
  // Puts the entry just above the newest "user" row (at the start without one).
  void insert_above_prompt(ChatEntry entry) {
    const auto prompt = std::find_if(rows_.rbegin(), rows_.rend(),
                                     [](const ChatEntry& row) { return row.kind == "user"; });
    rows_.insert(prompt == rows_.rend() ? rows_.begin() : std::prev(prompt.base()), std::move(entry));
  }
  // Gives the newest "action" row whose text is `from` the text `to`; none
  // such, nothing changes.
  void relabel(std::string_view from, std::string to) {
    const auto row = std::find_if(rows_.rbegin(), rows_.rend(), [&](const ChatEntry& entry) {
      return entry.kind == "action" && entry.text == from;
    });
    if (row != rows_.rend()) row->text = std::move(to);
  }
  void clear() { rows_.clear(); }
  [[nodiscard]] const std::vector<ChatEntry>& rows() const noexcept { return rows_; }

 private:
  std::vector<ChatEntry> rows_;
};

}  // namespace tarvane::ai::agent
