#include "tarvane/ai/agent/assistant_thread.hpp"

#include <fmt/format.h>

#include <deque>
#include <filesystem>
#include <map>
#include <system_error>
#include <optional>
#include <utility>

#include "tarvane/ai/agent/agent_loop.hpp"
#include "tarvane/ai/agent/sandbox_editor.hpp"
#include "tarvane/ai/agent/system_message.hpp"
#include "tarvane/ai/config/ai_config.hpp"
#include "tarvane/ai/config/provider_setup.hpp"
#include "tarvane/ai/provider/provider_json.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::ai::agent {
namespace {

// The assistant thread logs as the part of the editor it serves.
auto log() { return support::logger("tarvane_ui::agent"); }

constexpr std::string_view kNotResponding = "The editor engine is not responding.";
constexpr std::string_view kStopped = "Stopped \xe2\x80\x94 nothing was applied.";
constexpr std::string_view kNoAnswer = "The model gave no answer.";
// Under a preview prompt that ended without a plan of its own, so that what
// follows (the older plan's card, its Apply) is not read as that prompt's.
constexpr std::string_view kEarlierPlanWaits = "The earlier plan is still waiting to be applied.";
// How often a wait that cannot be woken by the cancel flag looks at it.
constexpr std::chrono::milliseconds kCancelPoll{20};
// How often the configuration file is read again while the panel shows it
// unusable (its error, or no [ai] table): a file mended meanwhile clears the
// setup card without waiting for a prompt.
constexpr std::chrono::milliseconds kConfigRecheck{1000};

// One prompt as the sandbox thread carries it out.
struct RunJob {
  config::ProviderSettings settings;
  std::vector<ConversationMessage> history;
  EditorSelection selection;
  std::string prompt;
  bool dry_run = false;
  bool vision = false;  // [ai] says its model takes pictures
};

struct RunOutcome {
  std::optional<AgentRunResult> result;  // absent: stopped before the loop (row posted)
  std::vector<AppliedEdit> applied;
  std::uint64_t made_in = 0;    // the state of the live project the sandbox copied
  bool said_something = false;  // the run put a word or an edit in the chat
};

// Owns the sandbox engine; lives on the "tarvane-sandbox" thread.
class SandboxRunner {
 public:
  SandboxRunner(std::shared_ptr<AssistantSink> sink, std::shared_ptr<PreviewLink> preview,
                std::shared_ptr<std::atomic<bool>> cancel, const AssistantOptions& options)
      : sink_(std::move(sink)),
        preview_(std::move(preview)),
        cancel_(std::move(cancel)),
        options_(options) {}

  RunOutcome execute(RunJob job) {
    RunOutcome outcome;
    if (!engine_) {
      auto created = engine::Engine::new_(options_.sandbox);
      if (!created) {
        sink_->append_row({"error", fmt::format("agent sandbox engine failed to start: {}",
                                                created.error().message)});
        return outcome;
      }
      engine_ = std::move(*created);
    }
    auto snapshot = preview_->snapshot(*cancel_);
    if (!snapshot) {
      if (cancel_->load()) {
        log()->warn("agent prompt aborted reason=\"cancelled\"");
        sink_->append_row({"error", std::string(kStopped)});
      } else {
        sink_->append_row({"error", std::string(kNotResponding)});
      }
      return outcome;
    }
    engine_->replace_project(std::move(snapshot->project));
    outcome.made_in = snapshot->state;
    const validate::EditSettings settings{snapshot->magnet};
    log()->info("agent prompt started prompt=\"{}\" dry_run={}", job.prompt, job.dry_run);
    // The sandbox names what it creates as the live project will when the plan is
    // replayed there, and takes no number from it.
    models::IdForecast forecast;

    providers::OpenAiCompat client(job.settings.base_url, job.settings.model, job.settings.api_key,
                                   options_.client);
    SandboxEditor editor(*engine_, outcome.applied, &forecast,
                         [this](models::MediaId media, const std::atomic<bool>& cancel) {
                           return preview_->await_shots(media, cancel);
                         },
                         [this](models::MediaId media, const std::atomic<bool>& cancel,
                                const std::function<void()>& started) {
                           return preview_->await_transcript(media, cancel, started);
                         });
    editor.follow(settings);
    const AgentRunOptions run_options{options_.max_edits, options_.max_turns, false, job.vision};
    const AgentEventSink on_event = [this, &outcome](const AgentEvent& event) {
      const auto* text = std::get_if<event::AssistantText>(&event);
      if (text == nullptr || !text->text.empty()) outcome.said_something = true;
      if (text != nullptr) {
        sink_->extend_text(text->text);
      } else if (const auto* edit = std::get_if<event::Edit>(&event)) {
        sink_->append_row({"action", edit->summary});
      } else if (const auto* refused = std::get_if<event::Rejected>(&event)) {
        sink_->append_row({"error", rejected_text(*refused)});
      } else if (const auto* status = std::get_if<event::Status>(&event)) {
        sink_->append_row({"status", status->text});
      }
    };
    outcome.result = run(client, editor, job.selection, job.history, job.prompt, run_options,
                         *cancel_, on_event);
    return outcome;
  }

 private:
  std::shared_ptr<AssistantSink> sink_;
  std::shared_ptr<PreviewLink> preview_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  const AssistantOptions& options_;
  std::unique_ptr<engine::Engine> engine_;
};

// The conversation with every tool call and tool answer written into the
// assistant's own text ("add_marker: ok: added marker …"): what any chat
// service takes, whatever ids another gave the calls.
std::vector<ConversationMessage> as_plain_text(std::vector<ConversationMessage> conversation) {
  std::vector<ConversationMessage> out;
  const auto append_to_assistant = [&out](const std::string& line) {
    if (out.empty() || !std::holds_alternative<message::Assistant>(out.back()))
      out.emplace_back(message::Assistant{});
    auto& said = std::get<message::Assistant>(out.back()).content;
    if (!said.empty()) said += '\n';
    said += line;
  };
  std::map<std::string, std::string> names;
  for (auto& m : conversation) {
    if (auto* assistant = std::get_if<message::Assistant>(&m)) {
      if (!assistant->content.empty()) append_to_assistant(assistant->content);
      for (const auto& call : assistant->tool_calls) names[call.id] = call.name;
      if (assistant->content.empty() && assistant->tool_calls.empty()) continue;
    } else if (const auto* tool = std::get_if<message::Tool>(&m)) {
      const auto name = names.find(tool->tool_call_id);
      append_to_assistant((name != names.end() ? name->second + ": " : std::string()) + tool->content);
    } else {
      out.push_back(std::move(m));
    }
  }
  return out;
}

// A transition's clips as the live project numbers them.
void remap_clips(models::TransitionFate& fate, const wire::IdMap& clips) {
  const auto remap = [&](models::ClipId& id) {
    if (const auto it = clips.find(id.value); it != clips.end()) id.value = it->second;
  };
  remap(fate.was.left);
  remap(fate.was.right);
  if (fate.now) {
    remap(fate.now->left);
    remap(fate.now->right);
  }
}

class Dispatcher {
 public:
  Dispatcher(support::Receiver<AgentRequest> requests, std::shared_ptr<std::atomic<bool>> cancel,
             std::shared_ptr<AssistantSink> sink, std::shared_ptr<PreviewLink> preview,
             AssistantOptions options)
      : requests_(std::move(requests)),
        cancel_(std::move(cancel)),
        sink_(std::move(sink)),
        preview_(std::move(preview)),
        options_(std::move(options)) {
    if (options_.config_path.empty()) options_.config_path = config::config_path();
  }

  void serve() {
    sink_->set_config_path(options_.config_path.string());
    const auto file = read_configuration(false);
    if (!file) return;  // the panel is gone
    show_configuration(*file);

    auto [job_tx, job_rx] = support::make_channel<RunJob>();
    auto [outcome_tx, outcome_rx] = support::make_channel<RunOutcome>();
    jobs_ = std::move(job_tx);
    outcomes_ = std::move(outcome_rx);
    auto runner = support::start_named_thread(
        "tarvane-sandbox", [this, job_rx = std::move(job_rx), outcome_tx = std::move(outcome_tx)] {
          SandboxRunner sandbox(sink_, preview_, cancel_, options_);
          while (auto job = job_rx.recv()) {
            if (!outcome_tx.send(sandbox.execute(std::move(*job)))) break;
          }
        });
    if (!runner) {
      // Without the sandbox no prompt can run: the panel's requests are
      // refused from here on.
      log()->error("assistant sandbox thread could not start: {}", runner.error());
      return;
    }

    while (auto request = next()) handle(std::move(*request));

    jobs_.reset();
    runner->join();
  }

 private:
  std::optional<AgentRequest> next() {
    if (!deferred_.empty()) {
      AgentRequest request = std::move(deferred_.front());
      deferred_.pop_front();
      return request;
    }
    if (closing_) return std::nullopt;
    while (!configuration_usable_) {
      if (auto request = requests_.recv_for(kConfigRecheck)) return request;
      if (requests_.disconnected()) return std::nullopt;
      recheck_configuration();
    }
    return requests_.recv();
  }

  // What the panel shows of the configuration file: configured, or why not.
  void show_configuration(const std::expected<config::ConfigFile, std::string>& file) {
    const bool configured = file.has_value() && file->ai.has_value();
    sink_->set_configured(configured);
    sink_->set_config_error(file.has_value() ? std::string() : file.error());
    configuration_usable_ = configured;
    last_config_error_ = file.has_value() ? std::string() : file.error();
  }

  // Between requests: only a regular file is read here (a pipe or a device
  // at the path could block the thread; the prompt's own read copes with
  // those), and the panel hears only of a change.
  void recheck_configuration() {
    std::error_code error;
    const auto status = std::filesystem::status(options_.config_path, error);
    if (error && status.type() != std::filesystem::file_type::not_found) return;
    if (status.type() != std::filesystem::file_type::not_found &&
        status.type() != std::filesystem::file_type::regular)
      return;
    auto file = config::load(options_.config_path);
    const std::string shown = file.has_value() ? std::string() : file.error();
    const bool configured = file.has_value() && file->ai.has_value();
    if (configured == configuration_usable_ && shown == last_config_error_) return;
    show_configuration(file);
  }

  void handle(AgentRequest request) {
    std::visit(
        [this](auto& r) {
          using T = std::decay_t<decltype(r)>;
          if constexpr (std::is_same_v<T, request::Prompt>) {
            prompt(std::move(r));
          } else if constexpr (std::is_same_v<T, request::Apply>) {
            apply();
          } else if constexpr (std::is_same_v<T, request::Discard>) {
            discard();
          } else if constexpr (std::is_same_v<T, request::UndoPlan>) {
            undo_plan();
          } else {
            // The chat's rows go with what the model was told: they would speak
            // of a project no longer open, and of answers it no longer knows.
            conversation_.clear();
            reset_run_state();
            sink_->clear_rows();
          }
        },
        request);
  }

  void reset_run_state() {
    pending_.clear();
    summaries_.clear();
    saved_.reset();
  }

  void discard() {
    if (!pending_.empty()) {
      if (saved_) conversation_ = std::move(*saved_);
      reset_run_state();
      sink_->append_row({"status", "Plan discarded \xe2\x80\x94 nothing was applied."});
    }
    sink_->set_has_plan(false);
  }

  void apply() {
    std::vector<AppliedEdit> plan = std::exchange(pending_, {});
    std::vector<std::string> summaries = std::exchange(summaries_, {});
    reset_run_state();
    sink_->set_has_plan(false);
    if (!plan.empty()) apply_plan(std::move(plan), pending_made_in_, summaries);
  }

  // `summaries` are the plan's rows as the run wrote them, one per edit;
  // `made_in` is the state of the live project the plan was made on.
  void apply_plan(std::vector<AppliedEdit> plan, std::uint64_t made_in,
                  const std::vector<std::string>& summaries) {
    const std::size_t count = plan.size();
    const PlanReply reply = preview_->apply_plan(plan, made_in);
    switch (reply.kind) {
      case PlanReply::Kind::Applied:
        relabel_rows(plan, summaries, reply.created);
        sink_->append_row({"applied", applied_text(count)});
        sink_->set_plan_applied(true);
        applied_count_ = count;
        break;
      case PlanReply::Kind::Refused:
        log()->error("agent plan replay failed error=\"{}\"", reply.text);
        sink_->append_row(
            {"error",
             fmt::format("Could not apply the plan: {}. Nothing was changed.", reply.text)});
        break;
      case PlanReply::Kind::NotResponding:
        sink_->append_row({"error", std::string(kNotResponding)});
        break;
    }
  }

  // The rows of a plan name the ids the sandbox forecast for what it creates.
  // Where the live project gave others (the window drew one between the
  // preview and the Apply), the rows are written again with the ids it gave.
  void relabel_rows(const std::vector<AppliedEdit>& plan, const std::vector<std::string>& summaries,
                    const std::vector<std::uint64_t>& created) {
    if (created.size() != plan.size() || summaries.size() != plan.size()) return;
    wire::IdMap clips;
    wire::IdMap tracks;
    wire::IdMap markers;
    bool moved = false;
    for (std::size_t i = 0; i < plan.size(); ++i) {
      const CreatedItem& item = plan[i].created;
      if (item.kind == CreatedItem::Kind::Nothing) continue;
      moved = moved || item.id != created[i];
      (item.kind == CreatedItem::Kind::Clip ? clips : item.kind == CreatedItem::Kind::Track ? tracks : markers)[item.id] =
          created[i];
    }
    if (!moved) return;
    for (std::size_t i = 0; i < plan.size(); ++i) {
      wire::WireEdit edit = plan[i].edit;
      edit.remap_ids(clips, tracks, markers);
      EditEffect effect{engine::Change::Kind::Updated, created[i], plan[i].transitions};
      switch (plan[i].created.kind) {
        case CreatedItem::Kind::Clip:
          effect.change = engine::Change::Kind::Created;
          break;
        case CreatedItem::Kind::Track:
          effect.change = engine::Change::Kind::CreatedTrack;
          break;
        case CreatedItem::Kind::Marker:
          effect.change = engine::Change::Kind::CreatedMarker;
          break;
        case CreatedItem::Kind::Nothing: break;
      }
      for (models::TransitionFate& fate : effect.transitions) remap_clips(fate, clips);
      std::string text = summarize_edit(edit, effect);
      if (text != summaries[i]) sink_->relabel_row(summaries[i], std::move(text));
    }
  }

  // The chat's Undo of the plan applied last. The live project's owner undoes
  // it only while its step is still the newest, and its row then says so.
  void undo_plan() {
    if (std::exchange(applied_count_, 0) == 0) return;
    sink_->set_plan_applied(false);
    (void)preview_->undo_plan();
  }

  void prompt(request::Prompt request) {
    cancel_->store(false);
    applied_count_ = 0;
    if (request.dry_run) {
      if (pending_.empty()) saved_ = conversation_;
    } else if (!pending_.empty()) {
      if (saved_) conversation_ = std::move(*saved_);
      reset_run_state();
      sink_->append_row({"status", "Pending preview discarded."});
    }
    sink_->set_running(true);
    sink_->set_has_plan(false);
    sink_->set_plan_applied(false);
    sink_->append_row({"user", request.prompt});
    waiting_plan_ = request.dry_run && !pending_.empty() ? std::optional(plan_number_) : std::nullopt;
    prompt_completed_ = false;

    const auto file = read_configuration(true);
    if (!file) {
      sink_->append_row({"error", std::string(kStopped)});
      end_prompt();
      return;
    }
    sink_->set_config_error(file->has_value() ? std::string() : file->error());
    last_config_error_ = file->has_value() ? std::string() : file->error();
    auto settings = config::provider_settings(*file, options_.config_path);
    if (!settings) {
      if (settings.error().no_ai_table) sink_->set_configured(false);
      configuration_usable_ = false;
      sink_->append_row({"error", settings.error().chat_text});
      end_prompt();
      return;
    }
    sink_->set_configured(true);
    configuration_usable_ = true;
    // A conversation moved to another service: the tool calls and their
    // answers carry the old service's ids, which another may refuse, so
    // the history goes on as plain text.
    if (conversation_service_ && *conversation_service_ != settings->base_url) {
      conversation_ = as_plain_text(std::move(conversation_));
      if (saved_) saved_ = as_plain_text(std::move(*saved_));
    }
    conversation_service_ = settings->base_url;

    const bool dry_run = request.dry_run;
    const bool vision = file->has_value() && (*file)->ai && (*file)->ai->vision;
    if (!jobs_.send(RunJob{std::move(*settings), conversation_, std::move(request.selection),
                           std::move(request.prompt), dry_run, vision})) {
      sink_->append_row({"error", std::string(kNotResponding)});
      end_prompt();
      return;
    }
    std::optional<RunOutcome> outcome = wait_for_run();
    if (!outcome) {
      sink_->append_row({"error", std::string(kNotResponding)});
      end_prompt();
      return;
    }
    if (outcome->result)
      finish_run(std::move(*outcome->result), std::move(outcome->applied), outcome->made_in,
                 dry_run, outcome->said_something);
    end_prompt();
  }

  // Waits for the sandbox thread while serving the panel: Apply at once, Discard and
  // reset after cancelling the prompt, everything else after it.
  std::optional<RunOutcome> wait_for_run() {
    while (true) {
      const auto ready = closing_ ? std::optional<std::size_t>(0)
                                  : support::select_ready(std::nullopt, outcomes_, requests_);
      if (ready && *ready == 0) return outcomes_.recv();
      serve_request_during_prompt();
    }
  }

  // Takes one request that arrived while a prompt works, if there is one.
  void serve_request_during_prompt() {
    auto request = requests_.try_recv();
    if (!request) {
      if (requests_.disconnected()) {
        closing_ = true;
        cancel_->store(true);
      }
      return;
    }
    if (std::holds_alternative<request::Apply>(*request) && deferred_.empty()) {
      apply();
      return;
    }
    if (std::holds_alternative<request::Discard>(*request) ||
        std::holds_alternative<request::ResetConversation>(*request))
      cancel_->store(true);
    deferred_.push_back(std::move(*request));
  }

  // Reads the configuration on a thread of its own while serving the panel as
  // during a run. Nothing when the panel is gone or, with `stoppable`, when the
  // cancel flag goes up first: the read is then left to end by itself, and its
  // result goes nowhere.
  std::optional<std::expected<config::ConfigFile, std::string>> read_configuration(bool stoppable) {
    using Read = std::expected<config::ConfigFile, std::string>;
    auto [result_tx, result_rx] = support::make_channel<Read>();
    auto reader = support::start_named_thread(
        "tarvane-config", [path = options_.config_path, result_tx = std::move(result_tx)] {
          (void)result_tx.send(config::load(path));
        });
    if (!reader) return config::load(options_.config_path);
    while (true) {
      if (auto read = result_rx.try_recv()) {
        reader->join();
        return read;
      }
      if (closing_ || (stoppable && cancel_->load())) {
        reader->detach();
        return std::nullopt;
      }
      // The flag is not a channel: it is looked at every poll.
      const auto ready = support::select_ready(kCancelPoll, result_rx, requests_);
      if (ready && *ready == 1) serve_request_during_prompt();
    }
  }

  void finish_run(AgentRunResult result, std::vector<AppliedEdit> applied, std::uint64_t made_in,
                  bool dry_run, bool said_something) {
    if (const auto* failed = std::get_if<status::Failed>(&result.status)) {
      log()->warn("agent prompt aborted reason=\"{}\"", failed->reason);
      sink_->append_row(
          {"error", failed->reason == "cancelled"
                        ? std::string(kStopped)
                        : fmt::format("{} \xe2\x80\x94 nothing was applied.", failed->reason)});
      return;
    }
    log()->info("agent prompt completed actions={}", applied.size());
    // An answer with nothing in it would leave the prompt without a reply.
    if (!said_something && applied.empty()) sink_->append_row({"status", std::string(kNoAnswer)});
    prompt_completed_ = true;
    conversation_.insert(conversation_.end(), std::make_move_iterator(result.messages.begin()),
                         std::make_move_iterator(result.messages.end()));
    trim_conversation(conversation_);
    if (dry_run) {
      // A new plan takes the place of the one that waited (only a preview prompt
      // can have left one), and the chat says so where its card stood; a run that
      // planned nothing leaves the older plan waiting.
      if (applied.empty()) return;
      if (!pending_.empty()) sink_->insert_row_above_prompt({"status", std::string(kPlanReplaced)});
      pending_ = std::move(applied);
      pending_made_in_ = made_in;
      ++plan_number_;
      summaries_.clear();
      for (auto& planned : result.plan) summaries_.push_back(std::move(planned.summary));
    } else if (!applied.empty()) {
      std::vector<std::string> summaries;
      for (const auto& planned : result.plan) summaries.push_back(planned.summary);
      apply_plan(std::move(applied), made_in, summaries);
    }
  }

  // The panel always ends a prompt showing the plan that is really pending: a preview
  // prompt that stops early leaves the older plan in place, so it is shown again.
  void end_prompt() {
    if (!prompt_completed_ && waiting_plan_ == plan_number_ && !pending_.empty())
      sink_->append_row({"status", std::string(kEarlierPlanWaits)});
    waiting_plan_.reset();
    if (!pending_.empty()) sink_->set_plan_items(summaries_);
    sink_->set_has_plan(!pending_.empty());
    sink_->set_running(false);
  }

  support::Receiver<AgentRequest> requests_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  std::shared_ptr<AssistantSink> sink_;
  std::shared_ptr<PreviewLink> preview_;
  AssistantOptions options_;

  support::Sender<RunJob> jobs_;
  support::Receiver<RunOutcome> outcomes_;
  std::deque<AgentRequest> deferred_;
  bool closing_ = false;
  // The service the conversation was last sent to.
  std::optional<std::string> conversation_service_;
  // The configuration as the panel last heard of it.
  bool configuration_usable_ = false;
  std::string last_config_error_;

  std::vector<ConversationMessage> conversation_;
  std::vector<AppliedEdit> pending_;
  std::uint64_t pending_made_in_ = 0;  // the state of the live project pending_ was made on
  std::vector<std::string> summaries_;
  std::optional<std::vector<ConversationMessage>> saved_;
  // Counts the plans that were made pending; the one waiting when a preview
  // prompt began, while that prompt runs; and whether the prompt's run ended
  // without failing.
  std::uint64_t plan_number_ = 0;
  std::optional<std::uint64_t> waiting_plan_;
  bool prompt_completed_ = false;
  // Edits of the plan applied last while the chat can still undo it; 0 otherwise.
  std::size_t applied_count_ = 0;
};

std::size_t message_size(const ConversationMessage& message) {
  return std::visit(
      [](const auto& m) -> std::size_t {
        using T = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<T, message::Assistant>) {
          std::size_t size = m.content.size();
          for (const auto& call : m.tool_calls)
            size += call.name.size() + providers::compact_json(call.arguments).size();
          return size;
        } else {
          return m.content.size();
        }
      },
      message);
}

}  // namespace

std::size_t conversation_size(std::span<const ConversationMessage> conversation) {
  std::size_t size = 0;
  for (const auto& message : conversation) size += message_size(message);
  return size;
}

void trim_conversation(std::vector<ConversationMessage>& conversation, std::size_t budget) {
  while (conversation_size(conversation) > budget) {
    auto user = std::find_if(
        conversation.begin() + (conversation.empty() ? 0 : 1), conversation.end(),
        [](const ConversationMessage& m) { return std::holds_alternative<message::User>(m); });
    if (user == conversation.end()) return;
    conversation.erase(conversation.begin(), user);
  }
}

std::string rejected_text(const event::Rejected& rejected) {
  using Why = event::Rejected::Why;
  switch (rejected.why) {
    case Why::UnknownTool:
      return fmt::format("the assistant asked for a tool this editor does not have: {}",
                         support::to_valid_utf8(rejected.tool));
    case Why::Unreadable:
      return "the assistant's edit could not be read";
    case Why::Refused:
      break;
  }
  return fmt::format("Rejected {}: {}", support::to_valid_utf8(rejected.tool), rejected.reason);
}

std::string applied_text(std::size_t count) {
  return fmt::format("Applied {} edit{} as one undo step.", count, count == 1 ? "" : "s");
}

std::string undone_text(std::size_t count) {
  return fmt::format("Undid {} edit{}.", count, count == 1 ? "" : "s");
}

void serve_assistant(support::Receiver<AgentRequest> requests, std::shared_ptr<std::atomic<bool>> cancel,
                     std::shared_ptr<AssistantSink> sink, std::shared_ptr<PreviewLink> preview,
                     AssistantOptions options) {
  Dispatcher(std::move(requests), std::move(cancel), std::move(sink), std::move(preview), std::move(options))
      .serve();
}

std::expected<std::unique_ptr<AssistantThread>, std::string> AssistantThread::spawn(
    support::Receiver<AgentRequest> requests, std::shared_ptr<std::atomic<bool>> cancel,
    std::shared_ptr<AssistantSink> sink, std::shared_ptr<PreviewLink> preview,
    AssistantOptions options) {
  auto thread = support::start_named_thread(
      "tarvane-agent", [dispatcher = std::make_shared<Dispatcher>(
                           std::move(requests), std::move(cancel), std::move(sink),
                           std::move(preview), std::move(options))] { dispatcher->serve(); });
  if (!thread) return std::unexpected(std::move(thread.error()));
  std::unique_ptr<AssistantThread> handle(new AssistantThread());
  handle->thread_ = std::move(*thread);
  return handle;
}

AssistantThread::~AssistantThread() { join(); }

void AssistantThread::join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tarvane::ai::agent
