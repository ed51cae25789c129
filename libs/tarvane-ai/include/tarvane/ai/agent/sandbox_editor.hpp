#pragma once
// The agent loop's editing target over the assistant's sandbox engine: every edit is
// validated against the sandbox project and applied there, and each accepted edit is
// logged with what it created, ready to be replayed on the live project.

#include <functional>
#include <vector>

#include "tarvane/ai/agent/agent_types.hpp"
#include "tarvane/ai/validate/validate_edit.hpp"
#include "tarvane/engine/engine.hpp"
#include "tarvane/models/id_counters.hpp"

namespace tarvane::ai::agent {

class SandboxEditor final : public AgentEditor {
 public:
  // The analysis of media item `media` in the live project once its shots
  // are found there (asked for and waited for), or why they are not.
  using ShotSource = std::function<std::expected<models::AnalysisRef, std::string>(
      models::MediaId media, const std::atomic<bool>& cancel)>;

  // The same for its transcript; `started` is called when it is asked for.
  using TranscriptSource = std::function<std::expected<models::AnalysisRef, std::string>(
      models::MediaId media, const std::atomic<bool>& cancel, const std::function<void()>& started)>;

  // All three are borrowed for the editor's lifetime. `forecast`, when given, is the
  // one the thread draws identifiers from: an edit the engine refuses after drawing
  // gives its numbers back, as its replay on the live project will never draw them.
  SandboxEditor(engine::Engine& engine, std::vector<AppliedEdit>& log,
                models::IdForecast* forecast = nullptr, ShotSource shots = {}, TranscriptSource transcripts = {})
      : engine_(engine),
        log_(log),
        forecast_(forecast),
        shots_(std::move(shots)),
        transcripts_(std::move(transcripts)) {}

  [[nodiscard]] validate::ProjectView project_view() override;
  // Rejections: the validator's text, the engine error's display text with its ids
  // as the assistant writes them (in_assistant_ids), or "unexpected engine outcome:
  // {debug text}" for an outcome other than an edit.
  [[nodiscard]] std::expected<EditEffect, std::string> apply_edit(
      const wire::WireEdit& edit) override;
  [[nodiscard]] std::expected<void, std::string> check_edit(const wire::WireEdit& edit) override;
  [[nodiscard]] std::expected<std::string, std::string> picture_at(std::uint64_t clip, double seconds) override;
  // The shots from `shots`, put into the sandbox's media item.
  [[nodiscard]] std::expected<void, std::string> find_shots(std::uint64_t clip,
                                                            const std::atomic<bool>& cancel) override;
  [[nodiscard]] std::expected<std::vector<models::TimelineWord>, std::string> clip_words(std::uint64_t clip) override;
  // The transcript from `transcripts`, put into the sandbox's media item.
  [[nodiscard]] std::expected<void, std::string> transcribe(std::uint64_t clip, const std::atomic<bool>& cancel,
                                                            const std::function<void()>& started) override;
  // The window's switches the edits follow (validate_edit), as they were
  // when the sandbox copied the live project.
  void follow(validate::EditSettings settings) { settings_ = settings; }
  void begin_group() override;
  void commit_group() override;
  void rollback_group() override;

 private:
  engine::Engine& engine_;
  std::vector<AppliedEdit>& log_;
  models::IdForecast* forecast_;
  ShotSource shots_;
  TranscriptSource transcripts_;
  validate::EditSettings settings_;
};

}  // namespace tarvane::ai::agent
