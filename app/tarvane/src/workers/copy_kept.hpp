#pragma once
// When the copy in an autosave slot was written: while the editor ran (the
// autosave timer, another project opened), which a crash leaves behind, or as
// the editor was stopped from outside (a logout or shutdown, its terminal
// closing, its display going away), when it kept the work and ended.

namespace tarvane::workers::autosave {

enum class CopyKept { kWhileRunning, kAtStop };

}  // namespace tarvane::workers::autosave
