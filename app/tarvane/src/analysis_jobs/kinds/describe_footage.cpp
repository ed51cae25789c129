// "describe_footage": one line saying what each shot of the file shows, from
// one picture at the middle of the shot, asked of the chat model that takes
// pictures (the `[vision]` table, or `[ai]` with `vision = true`). The file's
// shots are found first when they are not known yet. Asked by the user, so
// the lines are a change to save.

#include <fmt/format.h>

#include <atomic>

#include "analysis_jobs/kinds/job_kinds.hpp"
#include "analysis_jobs/kinds/scanned_shots.hpp"
#include "tarvane/ai/config/provider_setup.hpp"
#include "tarvane/ai/provider/openai_compat.hpp"
#include "tarvane/ai/provider/picture_description.hpp"
#include "tarvane/analysis/shot_pictures.hpp"

namespace tarvane::analysis_jobs {
namespace {

// "0:08": where a shot starts in the file, for a failure's words.
std::string time_text(std::int64_t frame, models::Rational rate) {
  if (!rate.is_valid()) return fmt::format("frame {}", frame);
  const std::int64_t seconds = frame * rate.den / rate.num;
  return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

// `now`'s shots, when it has them for the file `of`, with the lines of
// `described` where the shots are the same and have one; else `described`.
models::AnalysisRef with_descriptions(const models::AnalysisRef& now, models::FileFingerprint of,
                                      const std::vector<models::Shot>& described) {
  const auto* known = now.shots();
  if (known == nullptr || now->fingerprint != of) return models::with_shots(now, of, described);
  std::vector<models::Shot> kept = *known;
  for (models::Shot& shot : kept) {
    for (const models::Shot& line : described) {
      if (line.start == shot.start && line.end == shot.end && !line.description.empty())
        shot.description = line.description;
    }
  }
  return models::with_shots(now, of, std::move(kept));
}

// The lines of `shots` (those it has) for the media's analysis.
JobResult result_of(std::vector<models::Shot> shots) {
  return JobResult(
      [shots = std::move(shots)](const models::AnalysisRef& now, models::FileFingerprint of) {
        return with_descriptions(now, of, shots);
      });
}

std::expected<JobResult, std::string> describe_footage(const JobInput& input,
                                                       JobProgress& progress) {
  if (input.is_image || input.width == 0) return std::unexpected("it has no moving picture");
  auto settings = ai::config::vision_settings(ai::config::config_path());
  if (!settings) return std::unexpected(settings.error().chat_text);

  // The part of the job behind when the pictures are sent: half, when the
  // shots had to be found first.
  double behind = 0;
  std::vector<models::Shot> shots;
  if (const auto* known = input.analysis.shots();
      known != nullptr && input.analysis->fingerprint == input.fingerprint) {
    shots = *known;
  } else {
    auto scanned = scanned_shots(
        input, [&progress](double fraction) { progress.report(fraction / 2); },
        progress.stop_token());
    if (!scanned) return std::unexpected(scanned.error());
    shots = std::move(*scanned);
    behind = 0.5;
  }
  if (shots.empty()) return std::unexpected("no shots were found in it");

  std::vector<std::int64_t> middles;
  middles.reserve(shots.size());
  for (const models::Shot& shot : shots)
    middles.push_back(shot.start + (shot.end - shot.start) / 2);
  std::vector<std::string> jpegs(shots.size());
  const auto read = analysis::jpeg_pictures(
      input.path, middles, analysis::FrameRate{input.frame_rate.num, input.frame_rate.den},
      [&jpegs](std::size_t at, analysis::JpegPicture picture) {
        jpegs[at] = std::move(picture.bytes);
      },
      progress.stop_token());
  if (!read) return std::unexpected(read.error().message());

  ai::providers::OpenAiCompat client(settings->base_url, settings->model, settings->api_key);
  std::atomic<bool> cancel{progress.cancelled()};
  std::stop_callback on_cancel(progress.stop_token(), [&cancel] { cancel = true; });
  for (std::size_t i = 0; i < shots.size(); ++i) {
    auto line = ai::providers::describe_picture(client, std::move(jpegs[i]), cancel);
    if (progress.cancelled()) return std::unexpected("cancelled");
    if (!line) {
      // The lines already made stay with their shots.
      if (i > 0) progress.keep(result_of(shots));
      return std::unexpected(fmt::format("shot {} of {} (at {}): {}{}", i + 1, shots.size(),
                                         time_text(shots[i].start, input.frame_rate),
                                         line.error().message(),
                                         i > 0 ? ". The shots before it keep their lines." : ""));
    }
    shots[i].description = std::move(*line);
    progress.report(behind +
                    (1 - behind) * static_cast<double>(i + 1) / static_cast<double>(shots.size()));
  }
  return result_of(std::move(shots));
}

}  // namespace

JobKind describe_footage_kind() {
  return JobKind{"describe_footage", "Describing footage", "Could not describe the footage of",
                 JobPriority::Normal, &describe_footage};
}

}  // namespace tarvane::analysis_jobs
