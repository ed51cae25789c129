#pragma once
// A copy of the live project as the assistant's sandbox starts from it, with
// the number of the state the live project was in when it was copied
// (engine::Engine::state). A plan made on the copy is applied only while the
// live project is still in that state: an edit, an undo or a redo, or another
// project opened, gives another number. The window's magnet goes with it:
// the assistant's edits follow it as the window's do.

#include <cstdint>

#include "tarvane/models/project.hpp"

namespace tarvane::ai::agent {

struct ProjectCopy {
  models::Project project;
  std::uint64_t state = 0;
  bool magnet = false;
};

}  // namespace tarvane::ai::agent
