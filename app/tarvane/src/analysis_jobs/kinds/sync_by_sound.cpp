// "sync_by_sound": clips of one scene from several cameras or recorders,
// lined up by their sound. The job reads the stretch of sound each link
// group is heard by and finds how far each starts before the first one; the
// preview worker then moves the clips, one undo step. Shown on the tile of
// the item the first clip plays.

#include "analysis_jobs/kinds/job_kinds.hpp"
#include "tarvane/engine/sound_sync.hpp"

namespace tarvane::analysis_jobs {
namespace {

std::expected<JobResult, std::string> sync_by_sound(const JobInput& input, JobProgress& progress) {
  std::vector<engine::SoundTake> takes;
  takes.reserve(input.sounds.size());
  for (const SoundStretch& s : input.sounds) takes.push_back(engine::SoundTake{{}, s.name, s.path, s.source});
  auto offsets = engine::take_offsets(takes, progress.stop_token(), [&progress](double f) { progress.report(f); });
  if (!offsets) {
    // A refusal's own words ("“sky” shares no sound with “room”"); a file's
    // error as the decoder says it.
    const models::ModelError* refusal = offsets.error().model_error();
    if (refusal != nullptr && refusal->kind == models::ModelErrorKind::InvalidParameter) {
      return std::unexpected(refusal->text);
    }
    return std::unexpected(offsets.error().message());
  }
  JobResult result;
  result.sound_offsets = std::move(*offsets);
  return result;
}

}  // namespace

JobKind sync_by_sound_kind() {
  return JobKind{"sync_by_sound", "Synchronising by sound", "Could not synchronise by sound with",
                 JobPriority::Normal, &sync_by_sound, true};
}

}  // namespace tarvane::analysis_jobs
