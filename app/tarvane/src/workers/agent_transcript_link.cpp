// get_transcript's wait: the live project's transcript of a file, asked of
// the speech server through the analysis queue when the file has none, and
// waited for a while, or why it is not there in the user's words.

#include <fmt/format.h>

#include <thread>

#include "tarvane/ai/config/transcription_setup.hpp"
#include "workers/assistant_bridge.hpp"

namespace tarvane::workers {

namespace {
constexpr std::string_view kTranscribe = "transcribe";
}  // namespace

std::expected<models::AnalysisRef, std::string> AgentPreviewLink::await_transcript(
    models::MediaId media, const std::atomic<bool>& cancel, const std::function<void()>& started) {
  using Refusal = std::unexpected<std::string>;
  const auto deadline = std::chrono::steady_clock::now() + transcript_wait;
  if (!analysis_) return Refusal("the editor cannot transcribe now");
  std::optional<models::Project> project = live_project(cancel);
  bool asked = false;
  for (;;) {
    if (!project) return Refusal(cancel.load() ? "the prompt was stopped while it waited for the transcript"
                                               : "the editor engine is not responding");
    const models::MediaSource* item = project->media(media);
    if (item == nullptr) return Refusal("its file is no longer in the project");
    if (item->analysis.transcript() != nullptr) return item->analysis;
    const std::string name = item->path.filename().string();
    if (!asked) {
      // Said to the model as to the user: how to name a server.
      if (auto settings = ai::config::transcription_settings(config_file); !settings)
        return Refusal(settings.error().text);
      if (!models::read_fingerprint(item->path)) return Refusal(fmt::format("its file {} cannot be read", name));
      asked = true;
      if (!send_ || !send_(cmd::StartAnalysis{std::to_string(media.value), std::string(kTranscribe), {}}))
        return Refusal("the editor engine is not responding");
      if (started) started();
      project = live_project(cancel);
      continue;
    }
    const analysis_jobs::AnalysisQueue::Status status = analysis_(media.value, kTranscribe);
    if (!status.pending) {
      // A job that ended sent its transcript to the worker before it left
      // the queue: the copy asked for now holds it.
      project = live_project(cancel);
      if (project && project->media(media) != nullptr && project->media(media)->analysis.transcript() != nullptr)
        return project->media(media)->analysis;
      if (!status.failure.empty()) return Refusal(status.failure);
      return Refusal(fmt::format("the transcription of {} was cancelled", name));
    }
    if (std::chrono::steady_clock::now() >= deadline)
      return Refusal(fmt::format(
          "{} is being transcribed now and was not done after {} s; call get_transcript again to wait for it",
          name, std::chrono::duration_cast<std::chrono::seconds>(transcript_wait).count()));
    for (int i = 0; i < 12 && !cancel.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    project = live_project(cancel);
  }
}

}  // namespace tarvane::workers
