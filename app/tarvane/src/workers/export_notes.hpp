#pragma once
// Where running exports and saves note the folder of their temporary: a
// start after a killed export or Save removes what it left there (support::TemporaryFolderNote,
// support::remove_abandoned_temporaries). Header-only, so that the window's
// start-up reaches it without the export job and what it links.

#include <filesystem>

#include "tarvane/support/app_folder.hpp"

namespace tarvane::workers {

// "exports" in the program's folder.
[[nodiscard]] inline std::filesystem::path export_notes_dir() { return support::app_folder() / "exports"; }

}  // namespace tarvane::workers
