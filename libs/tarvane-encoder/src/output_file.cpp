/*
 * Replaces a movie by rename, working on an open descriptor of the finished temporary for the mode
 * and the sync before its name changes.
 */
#include "output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace tarvane::encoder {

std::expected<void, EncoderError> put_in_place(const std::filesystem::path& temporary,
                                               const std::filesystem::path& destination) {
  const auto failed = [&destination](int error) {
    return std::unexpected(EncoderError::write(AVERROR(error), destination.string()));
  };
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  struct stat st {};
  if (::stat(destination.c_str(), &st) == 0) (void)::fchmod(fd, st.st_mode & 07777);
  // errno is kept here because close may change it.
  const int synced = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (synced != 0) return failed(synced);
  if (::rename(temporary.c_str(), destination.c_str()) != 0) return failed(errno);
  // The new name is an entry in the directory, which is synced too; a failure is ignored, the
  // movie being in place already.
  if (const int dfd = ::open(destination.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return {};
}

}  // namespace tarvane::encoder
