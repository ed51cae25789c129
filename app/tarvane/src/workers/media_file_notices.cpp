// What the user is told about media files that are not what the project expects.

#include "workers/media_file_notices.hpp"

#include <fmt/format.h>

#include <vector>

#include "tarvane/probe/file_refusal.hpp"
#include "tarvane/support/utf8.hpp"
#include "workers/failed_files.hpp"

namespace tarvane::workers {

std::optional<std::string> unreadable_media_notice(const models::Project& project) {
  std::vector<FailedFile> unreadable;
  for (const auto& [id, media] : project.media_iter()) {
    const probe::FileFacts facts = probe::file_facts(media.path);
    if (facts.status_error) continue;  // missing, or not to be looked up: the relink dialog's
    if (auto reason = probe::file_refusal(facts)) unreadable.push_back({media.path.string(), std::move(*reason)});
  }
  if (unreadable.empty()) return std::nullopt;
  return failed_files_message("read", unreadable);
}

std::optional<std::int64_t> file_end_within(const models::MediaSource& source, const models::TimeRange& range) {
  const std::int64_t holds = models::rescale_ticks(source.duration.value, source.frame_rate, range.start.rate);
  if (range.end_value() <= holds) return std::nullopt;
  return holds;
}

std::optional<std::string> short_media_notice(const models::Project& project, models::MediaId media,
                                              const std::string& name) {
  const models::MediaSource* source = project.media(media);
  // A still fills a clip of any length.
  if (source == nullptr || source->is_image) return std::nullopt;
  std::size_t short_clips = 0;
  for (const auto& [track_id, track] : project.timeline.tracks) {
    for (const auto& [clip_id, clip] : track.clips) {
      const auto* used = clip.content.media();
      if (used == nullptr || used->media != media) continue;
      if (file_end_within(*source, used->source)) ++short_clips;
    }
  }
  if (short_clips == 0) return std::nullopt;
  const double seconds = models::ticks_to_seconds(source->duration.value, source->frame_rate);
  return fmt::format("{} {} more of \u201c{}\u201d than the {:.1f} s of {}", short_clips,
                     short_clips == 1 ? "clip uses" : "clips use", name, seconds,
                     support::path_text(source->path.filename()));
}

std::string changed_media_notice(const models::MediaSource& media, const std::string& name, bool read,
                                 std::size_t cut, std::size_t past) {
  const std::string file = support::path_text(media.path.filename());
  if (!read) return fmt::format("\u201c{}\u201d can no longer be read from {}", name, file);
  std::string text = media.is_image ? fmt::format("\u201c{}\u201d has a new picture from {}", name, file)
                                    : fmt::format("\u201c{}\u201d is now {:.1f} s long, from {}", name,
                                                  models::ticks_to_seconds(media.duration.value, media.frame_rate),
                                                  file);
  if (cut > 0) text += fmt::format("; {} {} cut to end with it", cut, cut == 1 ? "clip was" : "clips were");
  if (past > 0)
    text += fmt::format("; {} {} past its end and {} nothing", past, past == 1 ? "clip lies" : "clips lie",
                        past == 1 ? "shows" : "show");
  return text;
}

}  // namespace tarvane::workers
