// What the user is told about media files that are not what the project expects.

#include "workers/media_file_notices.hpp"

#include <vector>

#include "tarvane/probe/file_refusal.hpp"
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

}  // namespace tarvane::workers
