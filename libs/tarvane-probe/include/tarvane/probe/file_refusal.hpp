#pragma once
// Why a media file cannot be read, in words the user can act on: it is not
// there, they may not read it, it is a folder or a device rather than a file,
// it is empty, or it is not media or is damaged. The import, the relink, the
// open of a project and every read of a clip's source say the same reasons.
//
// The file system is asked only once a read has failed (or, at an open, for
// the project's files once each); the reasons come from what it says, the
// reader's own text only where the file itself looks fine.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tarvane::probe {

// What the file system says about a path.
struct FileFacts {
  std::error_code status_error;  // from looking the path up (links followed)
  std::filesystem::file_type type = std::filesystem::file_type::none;
  std::error_code open_error;  // from opening a regular file for reading
  std::uintmax_t size = 0;
};

// Looks the path up and, for a regular file, opens it for reading. Never
// opens anything else: a device or a pipe may block or act on an open.
[[nodiscard]] FileFacts file_facts(const std::filesystem::path& path);

// Whether the facts say there is nothing at the path (a missing file or a
// missing folder on its way).
[[nodiscard]] bool is_missing(const FileFacts& facts);

// The reason when the facts alone refuse the file: "the file doesn't exist",
// "you don't have permission to read it", "it is a folder, not a file", "it
// is a device, not a file", "it is a pipe, not a file", "it is a socket, not a
// file", "the file is empty", or the system's own words ("Too many levels of
// symbolic links"). None for a readable regular file that holds something.
// Kept apart from the looking-up so that a refusal the current user cannot
// produce (reading is never refused to root) is still judged the same way.
[[nodiscard]] std::optional<std::string> file_refusal(const FileFacts& facts);

// The reason for the file at `path`, which the file system lets be read, from
// the display text of the probe or decoder that failed on it; when it could not
// be opened as media at all ("failed to open media"): "Tarvane doesn't open ASF
// files" for a kind of file FFmpeg knows but the editor does not open, else "it
// is not a media file, or it is damaged"; otherwise that text ("unsupported: no
// video stream found").
[[nodiscard]] std::string reader_failure_words(const std::filesystem::path& path,
                                               std::string_view reader_text);

// Why the file at `path` could not be read after a reader failed on it with
// `reader_text`: the facts' refusal, else reader_failure_words.
[[nodiscard]] std::string read_failure_reason(const std::filesystem::path& path, std::string_view reader_text);

}  // namespace tarvane::probe
