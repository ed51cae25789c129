// Telling the user about autosaving only when it changes: once when it
// starts failing (crash protection is off), once when it works again, and
// then nothing while it keeps working.

#include <fmt/format.h>

#include "tarvane/support/utf8.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"

namespace tarvane::workers {

void autosave_and_report(engine::Engine& engine, AutosaveState& state, const UiSink& sink,
                         autosave::CopyKept kept) {
  const std::expected<bool, std::string> done = handle_autosave(engine, state, kept);
  if (!done) {
    if (state.health == AutosaveHealth::kFailing) return;
    state.health = AutosaveHealth::kFailing;
    // The title bar's line stays short enough to read whole; its reason can
    // be long (a path), so it goes to the error dialog the line opens. Only
    // the copy failed: the user's own file is said to be as it was.
    const auto& project = engine.current_path();
    publish_autosave_notice(
        sink, {"Autosave failed", true,
               fmt::format("Autosave failed: {}.{} Unsaved work is not protected against a crash until "
                           "autosave works again.",
                           done.error(),
                           project ? fmt::format(" The project file {} is untouched.", support::path_text(*project))
                                   : std::string())});
    return;
  }
  // Only a copy written shows that autosaving works; a tick with nothing to
  // write (a Save included, which leaves nothing unsaved) says nothing.
  if (!*done) return;
  switch (state.health) {
    case AutosaveHealth::kWorking:
      return;
    case AutosaveHealth::kFailing:
      state.health = AutosaveHealth::kWorksAgain;
      publish_autosave_notice(sink, {"Autosave works again", false});
      return;
    case AutosaveHealth::kWorksAgain:
      // Said once; the line goes at the next autosave that works.
      state.health = AutosaveHealth::kWorking;
      publish_autosave_notice(sink, {});
      return;
  }
}

}  // namespace tarvane::workers
