#pragma once
// The export dialog's default destination and the reveal of a finished export
// in the desktop's file manager.

#include <string>

namespace tarvane::shell::export_ {

// untitled.mp4 in $HOME/Movies when that folder exists, else in the home
// folder ($HOME, else $USERPROFILE), else "./untitled.mp4".
[[nodiscard]] std::string default_path();

// Shows the file in the file manager: the freedesktop FileManager1 ShowItems
// call on the session bus, else opening its folder with the desktop's URL
// handler. Never runs a command line. Failure is logged.
void reveal_in_file_manager(const std::string& path);

}  // namespace tarvane::shell::export_
