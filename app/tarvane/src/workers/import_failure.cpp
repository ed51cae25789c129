// Why the engine refused a file, as the user is told.

#include "workers/import_failure.hpp"

namespace tarvane::workers {

std::string import_failure_reason(const std::filesystem::path& path, const probe::FileFacts& facts,
                                  const engine::EngineError& error) {
  if (auto refusal = probe::file_refusal(facts)) return std::move(*refusal);
  // A refusal more telling than the file's (a stream it does not support, a
  // picture too large, a video without length) is the engine's own.
  if (error.kind() == engine::EngineErrorKind::Probe)
    return probe::reader_failure_words(path, error.text());
  return error.kind() == engine::EngineErrorKind::Import ? error.text() : error.message();
}

}  // namespace tarvane::workers
