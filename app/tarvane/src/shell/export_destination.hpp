#pragma once
// The export dialog's default destination and the reveal of a finished export
// in the desktop's file manager.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <QString>

namespace tarvane::shell::export_ {

// Where an export of the project goes unless the user says otherwise: the
// project's name with ".mp4" in the project file's folder; for a project
// never saved, its name (else "untitled") in the user's Videos folder (the
// desktop's videos folder, else Videos or Movies in the home folder, when
// one exists), else in the home folder ($HOME, else $USERPROFILE), else in
// the working folder.
[[nodiscard]] std::string default_path(const std::optional<std::filesystem::path>& project = std::nullopt,
                                       const std::string& name = {});

// Shows the file in the file manager: the freedesktop FileManager1 ShowItems
// call on the session bus, else (no bus, or nothing on it answered) opening
// its folder with the desktop's URL handler. Never runs a command line. When
// neither answers, the failure is logged and `unanswered` gets what to tell
// the user: that nothing answered, and where the file is.
void reveal_in_file_manager(const std::string& path, std::function<void(const QString&)> unanswered = {});

}  // namespace tarvane::shell::export_
