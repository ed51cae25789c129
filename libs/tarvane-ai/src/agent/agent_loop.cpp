/*
 * Drives one user prompt through a chat model that edits the project by calling tools. Each turn
 * sends the whole message list, carries out the calls that come back and appends their answers,
 * until a turn brings no calls; its text is the result. Edits lie inside one editor group,
 * committed at the end or rolled back when the run fails; a dry run opens no group and only has
 * edits checked. A call that cannot be carried out normally becomes a "rejected: " answer, so the
 * model can try again, while a Failure ends the run.
 */
#include "tarvane/ai/agent/agent_loop.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "tarvane/ai/agent/system_message.hpp"
#include "tarvane/ai/provider/provider_json.hpp"
#include "tarvane/ai/wire/parse_tool_call.hpp"
#include "tarvane/ai/wire/tool_catalog.hpp"

namespace tarvane::ai::agent {
namespace {

// Ends the whole run when returned as the error of turns() or answer_call(). Refusals the model
// may recover from travel as ordinary strings instead, on the value side of the same
// std::expected.
struct Failure {
  std::string reason;
};

// State of a single prompt. Good for one execute() only: the result takes plan_ by move, and the
// counters and messages are not reset.
class Run {
 public:
  Run(ChatProvider& provider, AgentEditor& editor, const EditorSelection& selection,
      std::span<const ConversationMessage> history, const std::string& prompt,
      const AgentRunOptions& options, const std::atomic<bool>& cancel, const AgentEventSink& sink)
      : provider_(provider),
        editor_(editor),
        selection_(selection),
        options_(options),
        cancel_(cancel),
        sink_(sink),
        history_size_(history.size()) {
    // Two extra places: the system message in front of the history and the new prompt behind it.
    // finish() relies on this layout to find where the run's own messages begin.
    messages_.reserve(history.size() + 2);
    messages_.emplace_back(message::System{system_message(editor_.project_view(), selection_)});
    messages_.insert(messages_.end(), history.begin(), history.end());
    messages_.emplace_back(message::User{prompt});
    tools_ = wire::tool_catalog();
    tools_.push_back(wire::describe_project_tool());
    tools_.push_back(wire::get_shots_tool());
    tools_.push_back(wire::split_at_shots_tool());
    tools_.push_back(wire::look_at_tool());
    tools_.push_back(wire::get_transcript_tool());
  }

  AgentRunResult execute() {
    // Opened before the first turn so that every edit of the run falls into it. The dry_run test
    // here must match those at the rollback and the commit, or a group would be closed that was
    // never opened.
    if (!options_.dry_run) editor_.begin_group();
    auto outcome = turns();
    if (!outcome) {
      if (!options_.dry_run) editor_.rollback_group();
      // The plan is returned even on failure, showing what had been accepted by then; the message
      // list stays empty, so nothing of a failed run is handed back for the conversation.
      return AgentRunResult{
          {}, std::move(plan_), {}, status::Failed{std::move(outcome.error().reason)}};
    }
    return finish(std::move(*outcome));
  }

 private:
  std::expected<std::string, Failure> turns() {
    unsigned turn_count = 0;
    while (true) {
      // Reached with a true condition only when max_turns is 0, since the check after the tool
      // calls ends the run first otherwise. The provider is then never asked, and the empty text
      // counts as success.
      if (turn_count >= options_.max_turns) return std::string{};
      const ChatRequest request{messages_, tools_};
      bool turn_spoke = false;
      auto answer =
          provider_.stream_chat(request, cancel_, [this, &turn_spoke](std::string_view piece) {
            // Copied because a line break may be put in front. Example: turn one says "Let me
            // see." and calls describe_project, which reports no event; turn two's first piece
            // "Now" goes out as "\nNow". Had an edit been reported in between, text_open_ would be
            // false and the piece would pass unchanged.
            std::string text(piece);
            // After a look-up, which leaves no row, a turn's words would run on
            // from the last turn's in the same row: they start a line of their own.
            if (!turn_spoke && !text.empty() && text_open_) text.insert(0, "\n");
            // An empty piece does not count as speech, so the line break still goes to the first
            // piece with text in it.
            turn_spoke = turn_spoke || !text.empty();
            report(event::AssistantText{std::move(text)});
          });
      if (!answer) {
        if (answer.error().kind() == AiError::Kind::Cancelled)
          return std::unexpected(Failure{"cancelled"});
        return std::unexpected(Failure{answer.error().message()});
      }
      ChatTurn& turn = *answer;
      if (!turn.tool_calls.empty()) {
        // Must be appended before the answers, which refer to its calls by id. It copies the
        // calls, as they are moved out of the turn just below.
        messages_.emplace_back(message::Assistant{turn.content, turn.tool_calls});
        ++turn_count;
        // The message list grows while the calls are answered; work on this copy.
        const std::vector<ToolCall> calls = std::move(turn.tool_calls);
        for (const ToolCall& call : calls) {
          auto content = answer_call(call);
          // Only a Failure stops here, leaving the remaining calls of the turn unanswered; a
          // refused call has a text like any other and the next call goes ahead.
          if (!content) return std::unexpected(std::move(content.error()));
          messages_.emplace_back(message::Tool{call.id, std::move(*content)});
        }
        // What look_at asked to see comes after the answers, as a user message.
        if (!pictures_.empty()) {
          messages_.emplace_back(message::User{fmt::format("The pictures look_at asked for: {}.",
                                                           fmt::join(picture_names_, "; ")),
                                               std::move(pictures_)});
          // The vector was moved from, which leaves its contents unspecified; clearing makes it
          // surely empty for the next turn.
          pictures_.clear();
          picture_names_.clear();
        }
        // Tested after the calls were answered. With max_turns 3, the third turn that calls tools
        // fails the run, and execute() rolls its edits back with the rest; a third turn of plain
        // text would have succeeded.
        if (turn_count == options_.max_turns)
          return std::unexpected(
              Failure{fmt::format("exceeded the {}-turn cap for one prompt", options_.max_turns)});
        continue;
      }
      if (turn.finish_reason == FinishReason::Length)
        return std::unexpected(Failure{"the model ran out of tokens mid-answer"});
      return std::move(turn.content);
    }
  }

  std::expected<std::string, Failure> answer_call(const ToolCall& call) {
    if (call.name == wire::describe_project_tool().name) {
      // Remembered so that finish() can find this answer again and replace the bulky state, which
      // later edits make out of date.
      describe_ids_.insert(call.id);
      return providers::compact_json(state_json(editor_.project_view(), selection_));
    }
    using Why = event::Rejected::Why;
    if (call.name == wire::look_at_tool().name) {
      if (!call.unreadable.empty())
        return rejected(call, fmt::format("the arguments are not valid JSON: {}", call.unreadable),
                        Why::Unreadable);
      if (!options_.vision)
        return rejected(call, "the configured model takes no pictures, so it cannot look at the footage "
                              "(vision = true in [ai] says it does)");
      const auto& a = call.arguments;
      // A non-negative JSON integer may be stored as signed or unsigned, so both forms are
      // accepted: 7 passes, while -7, 7.0 and "7" do not. This also establishes that the arguments
      // are an object before "time" is looked up.
      const bool id_ok = a.is_object() && a.contains("clip_id") &&
                         (a["clip_id"].is_number_unsigned() ||
                          (a["clip_id"].is_number_integer() && a["clip_id"].get<std::int64_t>() >= 0));
      if (!id_ok) return rejected(call, "clip_id must be a clip's id, a whole number");
      if (!a.contains("time") || !a["time"].is_number()) return rejected(call, "time must be a number of seconds");
      const auto clip = a["clip_id"].get<std::uint64_t>();
      const double time = a["time"].get<double>();
      auto picture = editor_.picture_at(clip, time);
      if (!picture) return rejected(call, picture.error());
      // The picture waits here until every call of the turn is answered. It and its name are
      // pushed together, after the last possible refusal, so the names match the pictures sent.
      pictures_.push_back(std::move(*picture));
      picture_names_.push_back(fmt::format("clip {} at {}s", clip, time));
      return fmt::format("ok: the picture of clip {} at {}s is in the next message", clip, time);
    }
    if (call.name == wire::get_transcript_tool().name) {
      if (!call.unreadable.empty())
        return rejected(call, fmt::format("the arguments are not valid JSON: {}", call.unreadable),
                        Why::Unreadable);
      auto words = transcript(call.arguments);
      if (!words) return rejected(call, words.error());
      return *words;
    }
    if (call.name == wire::get_shots_tool().name || call.name == wire::split_at_shots_tool().name) {
      if (!call.unreadable.empty())
        return rejected(call, fmt::format("the arguments are not valid JSON: {}", call.unreadable),
                        Why::Unreadable);
      auto shots = clip_shots(call.arguments);
      if (!shots) return rejected(call, shots.error());
      if (call.name == wire::get_shots_tool().name) {
        nlohmann::json out = {{"clip_id", shots->id}, {"shots", nlohmann::json::array()}};
        for (const auto& shot : shots->shots) out["shots"].push_back(validate::shot_json(shot));
        return providers::compact_json(out);
      }
      return split_at_shots(call, *shots);
    }
    // Counted before the call is parsed, so unreadable, unknown and refused calls use up the
    // allowance too. The look-up tools returned earlier cost nothing, and split_at_shots does its
    // own counting, one per split.
    ++edit_count_;
    if (edit_count_ > options_.max_edits)
      return std::unexpected(
          Failure{fmt::format("exceeded the {}-edit cap for one prompt", options_.max_edits)});
    if (!call.unreadable.empty())
      return rejected(call, fmt::format("the arguments are not valid JSON: {}", call.unreadable),
                      Why::Unreadable);
    // The name is not checked beforehand: parse_tool_call words the error for an unknown tool as
    // well as for bad arguments, and is_tool() only picks the kind reported to the user.
    auto edit = wire::parse_tool_call(call.name, call.arguments);
    if (!edit) return rejected(call, edit.error(), is_tool(call.name) ? Why::Refused : Why::UnknownTool);
    return carry_out(call, *edit);
  }

  // get_transcript: the words heard from the clip between start and end, as
  // JSON, having its file transcribed first when it has no transcript.
  std::expected<std::string, std::string> transcript(const nlohmann::json& a) {
    // Missing ids and non-object arguments both become a null value, which the number check below
    // refuses; past that check the arguments are known to be an object.
    const auto id = a.is_object() && a.contains("clip_id") ? a["clip_id"] : nlohmann::json();
    if (!id.is_number_unsigned() && !(id.is_number_integer() && id.get<std::int64_t>() >= 0))
      return std::unexpected(std::string("clip_id must be a clip's id, a whole number"));
    // An empty bound leaves that side open; a null from the model means the same as leaving the
    // member out.
    std::optional<double> bounds[2];
    const char* names[2] = {"start", "end"};
    for (int i = 0; i < 2; ++i) {
      if (!a.contains(names[i]) || a[names[i]].is_null()) continue;
      if (!a[names[i]].is_number()) return std::unexpected(fmt::format("{} must be a number of seconds", names[i]));
      bounds[i] = a[names[i]].get<double>();
    }
    if (bounds[0] && bounds[1] && *bounds[1] <= *bounds[0])
      return std::unexpected(std::string("end must come after start"));
    const auto wanted = id.get<std::uint64_t>();
    // Kept in a named local because the clip pointer found below points into it.
    const validate::ProjectView view = editor_.project_view();
    const validate::ClipView* clip = nullptr;
    for (const auto& track : view.tracks) {
      for (const auto& c : track.clips) {
        if (c.id == wanted) clip = &c;
      }
    }
    if (clip == nullptr) return std::unexpected(fmt::format("no clip {} on the timeline", wanted));
    if (!clip->transcribed && std::holds_alternative<validate::MediaContentView>(clip->content)) {
      const std::string file = std::get<validate::MediaContentView>(clip->content).file;
      const auto started = [&] {
        report(event::Status{
            fmt::format("Transcribing {} to read what clip {} says\xe2\x80\xa6", file, wanted)});
      };
      if (auto done = editor_.transcribe(wanted, cancel_, started); !done) return std::unexpected(done.error());
    }
    auto words = editor_.clip_words(wanted);
    if (!words) return std::unexpected(std::move(words.error()));
    nlohmann::json list = nlohmann::json::array();
    for (const auto& w : *words) {
      // A word belongs to the span that holds its middle, with start included and end excluded. A
      // word from 1.8 to 2.4 has its middle at 2.1: it is listed for start 2 but not for end 2, so
      // neighbouring spans never share or lose a word.
      const double middle = (w.start + w.end) / 2;
      if ((bounds[0] && middle < *bounds[0]) || (bounds[1] && middle >= *bounds[1])) continue;
      // Rounded to whole milliseconds to keep the answer short: 1.23456 becomes 1.235.
      list.push_back({{"word", w.text}, {"start", std::round(w.start * 1000) / 1000},
                      {"end", std::round(w.end * 1000) / 1000}});
    }
    nlohmann::json out = {{"clip_id", wanted}, {"words", std::move(list)}};
    if (out["words"].empty()) out["note"] = "no words are heard there";
    return providers::compact_json(out);
  }

  // The clip a shot tool names, with its shots; the refusal in words otherwise.
  std::expected<validate::ClipView, std::string> clip_shots(const nlohmann::json& arguments) {
    const auto id = arguments.is_object() && arguments.contains("clip_id") ? arguments["clip_id"] : nlohmann::json();
    if (!id.is_number_unsigned() && !(id.is_number_integer() && id.get<std::int64_t>() >= 0))
      return std::unexpected(std::string("clip_id must be a clip's id, a whole number"));
    const auto wanted = id.get<std::uint64_t>();
    const validate::ProjectView view = editor_.project_view();
    for (const auto& track : view.tracks) {
      for (const auto& clip : track.clips) {
        if (clip.id != wanted) continue;
        if (track.kind != "video" || !std::holds_alternative<validate::MediaContentView>(clip.content))
          return std::unexpected(fmt::format("clip {} is not a video clip of a file: only those have shots", wanted));
        if (clip.shots_found) return clip;
        // The scan has not reached it: it is asked for now and waited for.
        if (auto found = editor_.find_shots(wanted, cancel_); !found)
          return std::unexpected(fmt::format("clip {} has no shots yet: {}", wanted, found.error()));
        // Read afresh, since the view above was taken before the scan and would still show the
        // clip without shots.
        return scanned_clip(wanted);
      }
    }
    return std::unexpected(fmt::format("no clip {} on the timeline", wanted));
  }

  // The clip again, once its shots were found.
  std::expected<validate::ClipView, std::string> scanned_clip(std::uint64_t wanted) {
    for (const auto& track : editor_.project_view().tracks) {
      for (const auto& clip : track.clips) {
        if (clip.id != wanted) continue;
        if (!clip.shots_found) break;
        return clip;
      }
    }
    return std::unexpected(fmt::format("clip {} has no shots yet: its scan found none", wanted));
  }

  // Split clip edits at each shot change, last first, so the clip keeps its id as the
  // first piece; each is one step of the plan.
  std::expected<std::string, Failure> split_at_shots(const ToolCall& call, const validate::ClipView& clip) {
    // Also protects the loop below: with no shots, size() - 1 would wrap round to a huge index.
    if (clip.shots.size() < 2)
      return rejected(call, fmt::format("clip {} shows one shot: there is no shot change inside it", clip.id));
    std::vector<std::string> done;
    // Stops at 1 because shot 0 begins with the clip and is no change. Shots starting at 0, 4 and
    // 9 seconds give two splits, at 9 and then at 4.
    for (std::size_t i = clip.shots.size() - 1; i >= 1; --i) {
      ++edit_count_;
      if (edit_count_ > options_.max_edits)
        return std::unexpected(
            Failure{fmt::format("exceeded the {}-edit cap for one prompt", options_.max_edits)});
      auto result = carry_out(call, wire::WireEdit{wire::SplitClip{clip.id, clip.shots[i].start_seconds}});
      if (!result) return result;
      // carry_out() returns refusals as plain text, so the prefix written by rejected() is the
      // only sign of one; the two must stay in step.
      if (result->starts_with("rejected: ")) return *result;
      done.push_back(*result);
    }
    return fmt::format("ok: split clip {} at its {} shot changes ({})", clip.id, done.size(),
                       fmt::join(done, "; "));
  }

  std::expected<std::string, Failure> carry_out(const ToolCall& call, const wire::WireEdit& edit) {
    // Stays empty in a dry run, where nothing is applied and there is no effect for the summary to
    // draw on.
    std::optional<EditEffect> effect;
    if (options_.dry_run) {
      auto checked = editor_.check_edit(edit);
      if (!checked) return rejected(call, checked.error());
    } else {
      auto applied = editor_.apply_edit(edit);
      if (!applied) return rejected(call, applied.error());
      effect = *applied;
    }
    std::string summary = summarize_edit(edit, effect);
    report(event::Edit{edit, summary});
    plan_.push_back(PlannedEdit{edit, summary});
    if (options_.dry_run) return "validated (dry run, not yet applied): " + summary;
    // The model cuts on the beats it asked for: it hears where they fell.
    if (const auto* beats = std::get_if<wire::DetectBeats>(&edit))
      return "ok: " + summary + beat_grid(beats->clip);
    return "ok: " + summary;
  }

  // ": 80 beats, every 0.500s from 0.433s on the timeline", as the project
  // description has them.
  std::string beat_grid(std::uint64_t clip_id) {
    for (const auto& track : editor_.project_view().tracks) {
      for (const auto& clip : track.clips) {
        if (clip.id != clip_id || !clip.beats) continue;
        return fmt::format(": {} beats, every {:.3f}s from {:.3f}s on the timeline",
                           clip.beats->count, clip.beats->every_seconds, clip.beats->first_seconds);
      }
    }
    return "";
  }

  // Every event of the run goes to the sink through here.
  void report(const AgentEvent& event) {
    // Any event other than text closes the open row. An empty piece of text leaves the flag as it
    // was.
    const auto* text = std::get_if<event::AssistantText>(&event);
    if (text == nullptr) {
      text_open_ = false;
    } else if (!text->text.empty()) {
      text_open_ = text->text.back() != '\n';
    }
    if (sink_) sink_(event);
  }

  // The model reads why its call was refused; the user hears of it too.
  std::string rejected(const ToolCall& call, const std::string& reason,
                       event::Rejected::Why why = event::Rejected::Why::Refused) {
    report(event::Rejected{call.name, reason, why});
    return "rejected: " + reason;
  }

  static bool is_tool(std::string_view name) {
    return std::ranges::find(wire::TOOL_NAMES, name) != wire::TOOL_NAMES.end();
  }

  AgentRunResult finish(std::string text) {
    // Skips the system message and the old history: with 4 history messages the copy starts at
    // index 5, the new prompt.
    std::vector<ConversationMessage> fresh(
        messages_.begin() + static_cast<std::ptrdiff_t>(1 + history_size_), messages_.end());
    for (auto& message : fresh) {
      if (auto* tool = std::get_if<message::Tool>(&message);
          tool && describe_ids_.contains(tool->tool_call_id))
        tool->content = std::string(kOmittedState);
      // Pictures are not carried into later prompts: the conversation keeps their names.
      if (auto* user = std::get_if<message::User>(&message); user && !user->jpeg_pictures.empty()) {
        user->jpeg_pictures.clear();
        user->content += " (pictures not kept)";
      }
    }
    // Added only now, as turns() returns the final text without appending it to messages_. An
    // empty text adds no message.
    if (!text.empty()) fresh.emplace_back(message::Assistant{text, {}});
    AgentRunStatus status = status::Validated{};
    if (!options_.dry_run) {
      editor_.commit_group();
      status = status::Committed{};
    }
    return AgentRunResult{std::move(text), std::move(plan_), std::move(fresh), status};
  }

  // References, not copies: the objects must outlive the Run, which holds because run() both
  // creates and finishes it within one call.
  ChatProvider& provider_;
  AgentEditor& editor_;
  const EditorSelection& selection_;
  const AgentRunOptions& options_;
  const std::atomic<bool>& cancel_;
  const AgentEventSink& sink_;
  std::size_t history_size_;
  std::vector<ConversationMessage> messages_;
  std::vector<wire::ToolSpec> tools_;
  std::unordered_set<std::string> describe_ids_;
  std::vector<std::string> pictures_;       // JPEGs look_at asked for in this turn
  std::vector<std::string> picture_names_;  // what each shows
  std::vector<PlannedEdit> plan_;
  unsigned edit_count_ = 0;
  // The newest event was text that ended inside a line: the chat's row of it is open.
  bool text_open_ = false;
};

}  // namespace

AgentRunResult run(ChatProvider& provider, AgentEditor& editor, const EditorSelection& selection,
                   std::span<const ConversationMessage> history, const std::string& prompt,
                   const AgentRunOptions& options, const std::atomic<bool>& cancel,
                   const AgentEventSink& sink) {
  Run state(provider, editor, selection, history, prompt, options, cancel, sink);
  return state.execute();
}

}  // namespace tarvane::ai::agent
