#pragma once
// Writes a whole file through a temporary file in the same folder that is
// then renamed over the target, so a crash or a full disk never leaves the
// target half written: it holds either the old or the new content.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tarvane::shell {

// Returns the error of the failing step (the target is then unchanged and
// the temporary file removed), or an empty error code.
[[nodiscard]] std::error_code write_file_atomically(const std::filesystem::path& target,
                                                    std::string_view bytes);

}  // namespace tarvane::shell
