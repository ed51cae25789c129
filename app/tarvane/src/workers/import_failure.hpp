#pragma once
// Why a file could not be imported or relinked to, in words the user can act
// on: the file system's refusal (probe::file_refusal) when it gives one, else
// the engine's own. The file itself is looked at only after the engine
// refused it.

#include <filesystem>
#include <string>

#include "tarvane/engine/engine_error.hpp"
#include "tarvane/probe/file_refusal.hpp"

namespace tarvane::workers {

// The reason shown to the user for the file at `path`, judged from its facts
// first and from the engine's error when the file itself looks fine.
[[nodiscard]] std::string import_failure_reason(const std::filesystem::path& path,
                                                const probe::FileFacts& facts,
                                                const engine::EngineError& error);

}  // namespace tarvane::workers
