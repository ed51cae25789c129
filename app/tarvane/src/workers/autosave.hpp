#pragma once
// Autosave slots: crash-recovery copies of the open project in
// $HOME/.tarvane/autosave, each with a ".meta.json" sidecar naming the
// project it belongs to.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace tarvane::workers::autosave {

// $HOME/.tarvane/autosave, or ./.tarvane/autosave without HOME.
[[nodiscard]] std::filesystem::path dir();
// "<16 hex digits of FNV-1a of the path's UTF-8 text>.tarvane", or
// "unsaved-<pid>.tarvane" without a project path.
[[nodiscard]] std::filesystem::path slot_path(const std::filesystem::path& folder,
                                              const std::optional<std::filesystem::path>& project);
// The slot's file name followed by ".meta.json", in the same folder.
[[nodiscard]] std::filesystem::path meta_path(const std::filesystem::path& slot);
// {"source": path or null}, written through a temporary file and a rename so
// a crash never leaves half a sidecar.
[[nodiscard]] std::expected<void, std::string> write_meta(const std::filesystem::path& slot,
                                                          const std::optional<std::filesystem::path>& source);
// Deletes the slot and its sidecar; every error is ignored.
void discard(const std::filesystem::path& slot);

}  // namespace tarvane::workers::autosave
