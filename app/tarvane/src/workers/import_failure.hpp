#pragma once
// Why a file could not be imported, in words the user can act on: a folder,
// a file they may not read, an empty file, or one that is not media or is
// damaged. The file itself is looked at only after the engine refused it.

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "tarvane/engine/engine_error.hpp"

namespace tarvane::workers {

// What the file system says about the refused path.
struct ImportedFileFacts {
  std::error_code status_error;  // from looking the path up
  bool is_folder = false;
  std::error_code open_error;    // from opening it for reading
  std::uintmax_t size = 0;
};

// Looks the path up and opens it for reading, as the import did.
[[nodiscard]] ImportedFileFacts imported_file_facts(const std::filesystem::path& path);

// The reason shown to the user, judged from the facts first and from the
// engine's error when the file itself looks fine. Kept apart from the
// looking-up so that a refusal the current user cannot produce (reading is
// never refused to root) is still judged the same way.
[[nodiscard]] std::string import_failure_reason(const ImportedFileFacts& facts,
                                                const engine::EngineError& error);

}  // namespace tarvane::workers
