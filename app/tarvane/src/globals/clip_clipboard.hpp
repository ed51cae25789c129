#pragma once
// Copied clips on the system clipboard, where another project of this editor
// or another editor pastes them from: the preview worker's document of the
// clips (a project holding them and the files they show) under a type of its
// own, so a text editor is offered nothing to paste.

#include <optional>
#include <string>

namespace tarvane::globals {

inline constexpr const char* kClipsMimeType = "application/x-tarvane-clips";

// Puts the document on the clipboard in place of what it held.
void put_copied_clips(const std::string& document);
// The document of the clips on the clipboard; none when it holds something else.
[[nodiscard]] std::optional<std::string> copied_clips();

}  // namespace tarvane::globals
