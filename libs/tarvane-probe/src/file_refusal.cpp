// Why a media file cannot be read, from what the file system says.

#include "tarvane/probe/file_refusal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "tarvane/probe/open_input.hpp"
#include "tarvane/probe/probe_error.hpp"

namespace tarvane::probe {

// Stops at the first thing that fails and leaves the later facts unset. Only a regular file is
// opened, since opening a pipe or a device can block or have effects of its own.
FileFacts file_facts(const std::filesystem::path& path) {
  FileFacts facts;
  const auto status = std::filesystem::status(path, facts.status_error);
  if (facts.status_error) return facts;
  facts.type = status.type();
  if (facts.type != std::filesystem::file_type::regular) return facts;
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
  // Recorded as an open error so that the size of 0 isn't taken for an empty file: `file_refusal`
  // looks at the error first.
  if (size_error) facts.open_error = size_error;
  return facts;
}

// The second error arises when a parent in the path is itself a file, as in `a.mp4/b.mp4`.
bool is_missing(const FileFacts& facts) {
  return facts.status_error == std::errc::no_such_file_or_directory ||
         facts.status_error == std::errc::not_a_directory;
}

// The order matters: the size means something only once the status, the type and the opening have
// raised no objection, so the empty-file test comes last.
std::optional<std::string> file_refusal(const FileFacts& facts) {
  using std::filesystem::file_type;
  const auto refused = [](const std::error_code& code) {
    return code == std::errc::permission_denied || code == std::errc::operation_not_permitted;
  };
  if (is_missing(facts)) return "the file doesn't exist";
  if (refused(facts.status_error) || refused(facts.open_error)) return "you don't have permission to read it";
  if (facts.status_error) return facts.status_error.message();
  switch (facts.type) {
    case file_type::directory: return "it is a folder, not a file";
    case file_type::character:
    case file_type::block: return "it is a device, not a file";
    case file_type::fifo: return "it is a pipe, not a file";
    case file_type::socket: return "it is a socket, not a file";
    default: break;
  }
  if (facts.open_error) return facts.open_error.message();
  if (facts.size == 0) return "the file is empty";
  return std::nullopt;
}

std::string reader_failure_words(const std::filesystem::path& path, std::string_view reader_text) {
  // The probe's and the decoders' text for a file FFmpeg could not open.
  if (reader_text != ProbeError::open(0).message()) return std::string(reader_text);
  // Looked up only for the general open failure, since it reads the file's head again. A format
  // named `bmp_pipe` would come back as "BMP image".
  if (auto kind = unopened_format(path)) return "Tarvane doesn't open " + *kind + " files";
  return "it is not a media file, or it is damaged";
}

std::string read_failure_reason(const std::filesystem::path& path, std::string_view reader_text) {
  // The file system's reason wins over the reader's text, and it describes the file as it is at
  // this call, not as it was when the reader tried it.
  if (auto refusal = file_refusal(file_facts(path))) return std::move(*refusal);
  return reader_failure_words(path, reader_text);
}

}  // namespace tarvane::probe
