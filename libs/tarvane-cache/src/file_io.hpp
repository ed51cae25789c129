#pragma once
// Small POSIX file helpers for the cache; every file is opened relative to the
// cache folder's descriptor and never through a symbolic link.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "unique_fd.hpp"

namespace tarvane::cache::detail {

struct IoFailure {
  int err = 0;  // errno value, 0 when the failure has none
  std::string text;

  // ENOSPC or EDQUOT.
  [[nodiscard]] bool disk_full() const;
};

[[nodiscard]] IoFailure errno_failure(int err);

// Opens an existing regular file for reading. Refuses symbolic links and anything
// that is not a regular file (a FIFO would otherwise block the open).
[[nodiscard]] std::expected<UniqueFd, IoFailure> open_regular(int dir_fd, const std::string& name,
                                                              int flags, bool create);

[[nodiscard]] std::expected<std::uint64_t, IoFailure> file_length(int fd);

// Bytes the file really occupies: its allocated blocks, but never more than its
// length (space a file system reserves past the end is not ours to count).
[[nodiscard]] std::expected<std::uint64_t, IoFailure> disk_usage(int fd);

// Bytes an unprivileged writer may still use on the file system of `fd`.
[[nodiscard]] std::expected<std::uint64_t, IoFailure> free_bytes(int fd);

// Reads exactly `out.size()` bytes at `offset`; a short file is a failure.
[[nodiscard]] std::expected<void, IoFailure> read_exact(int fd, std::span<std::uint8_t> out,
                                                        std::uint64_t offset);

// Writes all of `data` at `offset`, retrying interrupted writes; a write that
// accepts nothing fails with "failed to write whole buffer".
[[nodiscard]] std::expected<void, IoFailure> write_all(int fd, std::span<const std::uint8_t> data,
                                                       std::uint64_t offset);

// Replaces `name` with `data`: a temporary file `tmp_name` is created exclusively
// (a stale one is removed first), written, and renamed over `name`.
[[nodiscard]] std::expected<void, IoFailure> replace_file(int dir_fd, const std::string& name,
                                                          const std::string& tmp_name,
                                                          std::span<const std::uint8_t> data);

}  // namespace tarvane::cache::detail
