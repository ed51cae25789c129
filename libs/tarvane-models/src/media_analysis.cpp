#include "tarvane/models/media_analysis.hpp"

#include <chrono>
#include <system_error>

#include "tarvane/models/media_source.hpp"

namespace tarvane::models {

std::optional<FileFingerprint> read_fingerprint(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || ec) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  const auto since_epoch = std::chrono::file_clock::to_sys(time).time_since_epoch();
  return FileFingerprint{static_cast<std::uint64_t>(size),
                         std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count()};
}

namespace {

MediaAnalysis base_for(const AnalysisRef& old, FileFingerprint of) {
  if (old && old->fingerprint == of) return *old;
  return MediaAnalysis{.fingerprint = of};
}

}  // namespace

AnalysisRef with_transcript(const AnalysisRef& old, FileFingerprint of, std::optional<Transcript> transcript) {
  MediaAnalysis next = base_for(old, of);
  next.transcript = std::move(transcript);
  return AnalysisRef(std::move(next));
}

AnalysisRef with_shots(const AnalysisRef& old, FileFingerprint of, std::optional<std::vector<Shot>> shots) {
  MediaAnalysis next = base_for(old, of);
  next.shots = std::move(shots);
  next.shots_failure.reset();
  return AnalysisRef(std::move(next));
}

AnalysisRef with_shots_failure(const AnalysisRef& old, FileFingerprint of, std::string why) {
  MediaAnalysis next = base_for(old, of);
  next.shots.reset();
  next.shots_failure = std::move(why);
  return AnalysisRef(std::move(next));
}

bool has_analysis_of_another_file(const MediaSource& media) {
  if (!media.analysis) return false;
  const std::optional<FileFingerprint> now = read_fingerprint(media.path);
  return !now || *now != media.analysis->fingerprint;
}

std::vector<MediaId> drop_stale_analysis(std::map<MediaId, MediaSource>& pool) {
  std::vector<MediaId> dropped;
  for (auto& [id, media] : pool) {
    // Words that took a server minutes to write are not thrown away for a
    // drive not mounted yet or a folder moved: the relink checks them.
    std::error_code error;
    if (!media.analysis || !std::filesystem::exists(media.path, error)) continue;
    if (!has_analysis_of_another_file(media)) continue;
    media.analysis = AnalysisRef();
    dropped.push_back(id);
  }
  return dropped;
}

}  // namespace tarvane::models
