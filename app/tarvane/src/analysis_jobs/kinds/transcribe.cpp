// "transcribe": the file's speech, word by word, from the speech server of
// the `[transcription]` table.

#include <atomic>

#include "analysis_jobs/kinds/job_kinds.hpp"
#include "tarvane/ai/config/transcription_setup.hpp"
#include "tarvane/ai/provider/media_transcription.hpp"

namespace tarvane::analysis_jobs {
namespace {

// Runs one transcription: refuses a file without sound, reads the settings, asks the server and
// wraps the words in a result. Each failure comes back as text, never as a partial transcript.
std::expected<JobResult, std::string> transcribe(const JobInput& input, JobProgress& progress) {
  if (!input.has_audio) return std::unexpected("it has no sound");
  const auto config = ai::config::config_path();
  auto settings = ai::config::transcription_settings(config);
  if (!settings) return std::unexpected(settings.error().text);
  // The server call watches an atomic flag, not the stop token, so the callback bridges the two.
  // The flag is declared first because the callback refers to it and must be destroyed before it.
  std::atomic<bool> cancel{progress.cancelled()};
  std::stop_callback on_cancel(progress.stop_token(), [&cancel] { cancel = true; });
  // Ticks become microseconds, multiplying first so that only one division rounds down: 300 ticks
  // at 30000/1001 give 10,010,000. A rate of zero gives 0.
  const std::int64_t expected_us =
      input.duration.rate.num > 0 ? input.duration.value * 1'000'000 * input.duration.rate.den / input.duration.rate.num
                                  : 0;
  auto transcript = ai::providers::transcribe_media(
      input.path, *settings, cancel, [&progress](double fraction) { progress.report(fraction); }, expected_us);
  if (!transcript) return std::unexpected(transcript.error());
  // The closure owns the transcript and adds it to whatever analysis it is handed when called.
  return JobResult([t = std::move(*transcript)](const models::AnalysisRef& now, models::FileFingerprint of) {
    return models::with_transcript(now, of, t);
  });
}

}  // namespace

JobKind transcribe_kind() {
  return JobKind{"transcribe", "Transcribing", "Could not transcribe", JobPriority::Normal, &transcribe};
}

}  // namespace tarvane::analysis_jobs
