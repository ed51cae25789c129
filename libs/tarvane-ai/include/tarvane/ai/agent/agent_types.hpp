#pragma once
// The vocabulary of one assistant prompt: what the agent loop edits through, what it
// reports while it runs and what it returns, and the plan entries the live project
// receives when the user applies a plan.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "tarvane/ai/chat_types.hpp"
#include "tarvane/ai/project_view.hpp"
#include "tarvane/ai/wire/wire_edit.hpp"
#include "tarvane/engine/outcome.hpp"
#include "tarvane/models/clip_words.hpp"
#include "tarvane/models/transition_fates.hpp"

namespace tarvane::ai::agent {

// The editor state at the moment of the prompt, as the model sees it under "editor".
using EditorSelection = validate::SelectionView;

// What an applied edit created: the engine's change kind and the id it carries,
// and the transitions it took away or handed to another clip ("the crossfade
// between clip 3 and clip 5 goes: the two clips no longer meet").
struct EditEffect {
  engine::Change::Kind change = engine::Change::Kind::Updated;
  std::uint64_t id = 0;
  std::vector<models::TransitionFate> transitions;
  friend bool operator==(const EditEffect&, const EditEffect&) = default;
};

// The editing target of the agent loop. The assistant implements it over its sandbox
// engine; tests may script it.
class AgentEditor {
 public:
  virtual ~AgentEditor() = default;
  // Read model of the target's current project.
  [[nodiscard]] virtual validate::ProjectView project_view() = 0;
  // Validates and applies the edit; the error is the rejection text the model reads.
  [[nodiscard]] virtual std::expected<EditEffect, std::string> apply_edit(
      const wire::WireEdit& edit) = 0;
  // Validates only.
  [[nodiscard]] virtual std::expected<void, std::string> check_edit(const wire::WireEdit& edit) = 0;
  // The picture a video clip shows at `seconds` of the timeline, as a JPEG of at most
  // 512 pixels on its long side; the refusal in words otherwise.
  [[nodiscard]] virtual std::expected<std::string, std::string> picture_at(std::uint64_t clip, double seconds) {
    (void)clip;
    (void)seconds;
    return std::unexpected(std::string("this editor shows no pictures"));
  }
  // Has the shots of the file a video clip shows found, when the project has
  // none for it yet, and waits a while for them: once this returns, the
  // project view holds them. The refusal says in words why they are not
  // there (the scan failed, or is still running after the wait).
  [[nodiscard]] virtual std::expected<void, std::string> find_shots(std::uint64_t clip,
                                                                    const std::atomic<bool>& cancel) {
    (void)clip;
    (void)cancel;
    return std::unexpected(std::string("this editor does not scan footage for shot changes"));
  }
  // The words heard from a clip, in timeline order and seconds
  // (models::timeline_words); the refusal in words.
  [[nodiscard]] virtual std::expected<std::vector<models::TimelineWord>, std::string> clip_words(std::uint64_t clip) {
    (void)clip;
    return std::unexpected(std::string("this editor keeps no transcripts"));
  }
  // Has the file a clip shows transcribed, when it has no transcript yet,
  // and waits a while for it: once this returns, clip_words has its words.
  // `started` is called once the speech server is asked. The refusal says in
  // words why not (no speech server is set up, the server failed, or it
  // still works after the wait).
  [[nodiscard]] virtual std::expected<void, std::string> transcribe(std::uint64_t clip, const std::atomic<bool>& cancel,
                                                                    const std::function<void()>& started) {
    (void)clip;
    (void)cancel;
    (void)started;
    return std::unexpected(std::string("this editor does not transcribe speech"));
  }
  virtual void begin_group() = 0;
  virtual void commit_group() = 0;
  virtual void rollback_group() = 0;

 protected:
  AgentEditor() = default;
  AgentEditor(const AgentEditor&) = default;
  AgentEditor& operator=(const AgentEditor&) = default;
};

struct AgentRunOptions {
  unsigned max_edits = 32;  // edit tool calls per prompt, rejected ones included
  unsigned max_turns = 16;  // answers with tool calls per prompt
  bool dry_run = false;     // validate edits without applying them
  bool vision = false;      // the model takes pictures: look_at shows it one
};

namespace event {
struct AssistantText {
  std::string text;
};
struct Edit {
  wire::WireEdit edit;
  std::string summary;
};
// An edit call that was not carried out, with the text the model is told after
// "rejected: ": the target refused it, it named no tool of the editor, or its
// arguments could not be read.
struct Rejected {
  enum class Why : std::uint8_t { Refused, UnknownTool, Unreadable };
  std::string tool;
  std::string reason;
  Why why = Why::Refused;
};
// What the run is doing that the user waits for, such as a file being
// transcribed for get_transcript.
struct Status {
  std::string text;
};
}  // namespace event

// Progress of a run, reported on the run's thread in order.
using AgentEvent = std::variant<event::AssistantText, event::Edit, event::Rejected, event::Status>;
using AgentEventSink = std::function<void(const AgentEvent&)>;

struct PlannedEdit {
  wire::WireEdit edit;
  std::string summary;
};

namespace status {
struct Committed {
  friend bool operator==(const Committed&, const Committed&) = default;
};
struct Validated {
  friend bool operator==(const Validated&, const Validated&) = default;
};
struct Failed {
  std::string reason;
  friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace status

using AgentRunStatus = std::variant<status::Committed, status::Validated, status::Failed>;

struct AgentRunResult {
  std::string text;                           // final answer; empty when the run failed
  std::vector<PlannedEdit> plan;              // accepted edits, also when the run failed
  std::vector<ConversationMessage> messages;  // new messages; empty when the run failed
  AgentRunStatus status;

  [[nodiscard]] bool failed() const noexcept {
    return std::holds_alternative<status::Failed>(status);
  }
};

// What an applied edit created in the sandbox, so that the replay on the live project
// can check it creates the same kind of item.
struct CreatedItem {
  enum class Kind : std::uint8_t { Clip, Track, Marker, Nothing };
  Kind kind = Kind::Nothing;
  std::uint64_t id = 0;  // meaningless for Nothing

  // Created -> Clip, CreatedTrack -> Track, CreatedMarker -> Marker, else Nothing.
  [[nodiscard]] static CreatedItem from_change(engine::Change::Kind change,
                                               std::uint64_t id) noexcept;
  friend bool operator==(const CreatedItem&, const CreatedItem&) = default;
};

// One entry of a plan as the preview worker replays it, with what it did to
// the transitions in the sandbox, so that its row still says so when it is
// written again with the live project's ids.
struct AppliedEdit {
  CreatedItem created;
  wire::WireEdit edit;
  std::vector<models::TransitionFate> transitions;
  friend bool operator==(const AppliedEdit&, const AppliedEdit&) = default;
};

// One row of the chat; kind is "user", "assistant", "action", "status", "applied" or "error".
struct ChatEntry {
  std::string kind;
  std::string text;
  friend bool operator==(const ChatEntry&, const ChatEntry&) = default;
};

// What the assistant panel asks of the assistant thread.
namespace request {
struct Prompt {
  EditorSelection selection;
  std::string prompt;
  bool dry_run = false;  // "Preview before applying"
};
struct Apply {};
struct Discard {};
struct ResetConversation {};
// The chat's Undo of the plan applied last.
struct UndoPlan {};
}  // namespace request

using AgentRequest = std::variant<request::Prompt, request::Apply, request::Discard,
                                  request::ResetConversation, request::UndoPlan>;

}  // namespace tarvane::ai::agent
