#pragma once
// Replacing a whole file so that a crash, a power cut or a full disk leaves
// either the old or the new content, never half of it.

#include <expected>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace tarvane::support {

struct AtomicWriteError {
  // Access: the target exists and this user may not write it.
  enum class Step { Access, Create, Write, Sync, Close, Rename };
  Step step = Step::Create;
  std::error_code code;
  std::filesystem::path temporary;  // the file that was being written (removed again)
};

// The mode of a file that is the user's alone (unsaved work, the list of the
// user's projects): read and written by its owner only.
inline constexpr std::filesystem::perms kPrivateFileMode =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Writes `bytes` to a temporary file with a name unique to this call in the
// target's folder (support::sibling_temporary), syncs it, renames it over `target`, then syncs the folder
// so the rename survives a power cut. A symbolic link at `target` is followed:
// the file it points to is replaced, the link stays. A replaced file keeps its
// permissions; a new one gets 0666 less the umask. With `mode` the file has
// exactly that mode instead, new or replaced, from before its first byte is
// written (for files that are the user's alone). An existing target that
// this user may not write is refused (Step::Access) as a plain write would
// refuse it: the rename alone would replace a file its owner protected. On
// failure the target is unchanged and the temporary file removed.
[[nodiscard]] std::expected<void, AtomicWriteError> write_file_atomically(
    const std::filesystem::path& target, std::string_view bytes,
    std::optional<std::filesystem::perms> mode = std::nullopt);

}  // namespace tarvane::support
