// Why the engine refused a file: the file system's facts and the reason shown to the user.

#include "workers/import_failure.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace tarvane::workers {

ImportedFileFacts imported_file_facts(const std::filesystem::path& path) {
  ImportedFileFacts facts;
  const auto status = std::filesystem::status(path, facts.status_error);
  if (facts.status_error) return facts;
  facts.is_folder = std::filesystem::is_directory(status);
  if (facts.is_folder) return facts;
  // The kernel's own answer, so that every rule of access (modes, groups,
  // access lists) counts and none is guessed from the mode bits.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    facts.open_error = std::error_code(errno, std::generic_category());
    return facts;
  }
  ::close(fd);
  std::error_code size_error;
  const std::uintmax_t size = std::filesystem::file_size(path, size_error);
  facts.size = size_error ? 0 : size;
  if (size_error) facts.open_error = size_error;
  return facts;
}

std::string import_failure_reason(const ImportedFileFacts& facts, const engine::EngineError& error) {
  const auto refused = [](const std::error_code& code) {
    return code == std::errc::permission_denied || code == std::errc::operation_not_permitted;
  };
  if (facts.status_error == std::errc::no_such_file_or_directory) return "the file doesn't exist";
  if (refused(facts.status_error) || refused(facts.open_error)) {
    return "you don't have permission to read it";
  }
  if (facts.status_error) return facts.status_error.message();
  if (facts.is_folder) return "it is a folder, not a file";
  if (facts.open_error) return facts.open_error.message();
  if (facts.size == 0) return "the file is empty";
  // The probe could not read it as media at all; any more telling refusal
  // (a stream it does not support, a picture too large) is the engine's own.
  if (error.kind() == engine::EngineErrorKind::Probe && error.text() == "failed to open media") {
    return "it is not a media file, or it is damaged";
  }
  return error.kind() == engine::EngineErrorKind::Import ? error.text() : error.message();
}

}  // namespace tarvane::workers
