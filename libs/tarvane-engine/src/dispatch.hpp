#pragma once
// Carries out one action against the project of an EditContext.

#include "tarvane/engine/action.hpp"
#include "tarvane/engine/outcome.hpp"
#include "tarvane/engine/undo_step.hpp"

namespace tarvane::engine {

struct Applied {
  Outcome outcome;
  StepPtr step;  // null for Save, Open, Load, Relink and an import of a known file
};

// Picks the handler of the action's variant. Structural edits drop the
// transitions whose clips no longer abut, and their undo step puts them back.
// A failure records nothing. Export is refused: Engine::apply runs it.
[[nodiscard]] EngineResult<Applied> dispatch(Action action, EditContext& ctx);

namespace action {
// Reads a project file to open it: refused, like a file that cannot be read,
// when it holds values the model cannot work with (models::check_project_values).
[[nodiscard]] EngineResult<models::Project> read_project_file(const std::filesystem::path& path,
                                                              std::string* text = nullptr);
// The name of a project kept in `file`: the file's name without its
// extension. Nothing else names a project, so a saved or opened one is
// called as its file is, and the assistant is told that name.
[[nodiscard]] std::string project_name_of(const std::filesystem::path& file);
// The handler of Open (strict: a missing media file fails) and Load.
[[nodiscard]] EngineResult<void> open_project_file(EditContext& ctx,
                                                   const std::filesystem::path& path, bool strict,
                                                   std::string* text = nullptr);

namespace edit {
// Volume keyframes on the music clips that lower them while the voice clips sound.
[[nodiscard]] EngineResult<StepPtr> duck(EditContext& ctx, const act::Duck& duck);
// Analyses the media clip's audio and stores its beats.
[[nodiscard]] EngineResult<StepPtr> detect_beats(EditContext& ctx, models::ClipId clip);
// SyncBySound: moves and trims the clips and returns the step that puts the
// timeline back; a refusal leaves the timeline as it was.
// `offsets` as take_offsets finds them (sound_sync.hpp); found here when empty.
[[nodiscard]] EngineResult<StepPtr> sync_by_sound(EditContext& ctx, const std::vector<models::ClipId>& clips,
                                    std::vector<double> offsets = {});
// CutSpans (cut_spans.cpp): the step that puts the timeline back; a refusal
// leaves the timeline as it was.
[[nodiscard]] EngineResult<StepPtr> cut_spans(EditContext& ctx, const act::CutSpans& cut);
// AddCaptions: the text track made (or the first caption clip, where a text
// track had room for them all) and the step that puts the timeline back.
struct Made {
  Change change;
  StepPtr step;
};
[[nodiscard]] EngineResult<Made> add_captions(EditContext& ctx, const act::AddCaptions& captions);
}  // namespace edit
}  // namespace action

}  // namespace tarvane::engine
