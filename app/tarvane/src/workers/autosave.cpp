// The preview worker's writing and restoring of autosave slots.

#include <fmt/format.h>

#include <system_error>

#include "tarvane/support/utf8.hpp"
#include "workers/autosave.hpp"
#include "workers/handlers.hpp"
#include "workers/media_file_notices.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

namespace {

// How many names an editor tries for its copy of one project: the slot's
// own, then the ones beside it.
constexpr int kSlotNames = 8;

// A slot of this editor's own for the project's copies: the project's slot
// when nobody has it, else one beside it. A name that a running editor holds
// is passed over, and so is one whose slot and sidecar are both there: that
// is the work of an editor that ended without saving, kept for the user to
// restore. (A slot without its sidecar is never offered, and a sidecar alone
// is a first autosave stopped between its two writes: nothing to keep.)
std::shared_ptr<autosave::SlotClaim> claim_own_slot(const std::filesystem::path& slot) {
  for (int nth = 0; nth < kSlotNames; ++nth) {
    const std::filesystem::path name = nth == 0 ? slot : autosave::slot_beside(slot, nth);
    auto claim = autosave::SlotClaim::take(name);
    if (!claim) continue;
    std::error_code error;
    if (std::filesystem::exists(name, error) && std::filesystem::exists(autosave::meta_path(name), error)) {
      continue;
    }
    return std::make_shared<autosave::SlotClaim>(std::move(*claim));
  }
  return nullptr;
}

}  // namespace

std::expected<bool, std::string> handle_autosave(engine::Engine& engine, AutosaveState& state,
                                                 autosave::CopyKept kept) {
  const std::filesystem::path folder = autosave::dir();
  const std::optional<std::filesystem::path>& project = engine.current_path();
  const std::filesystem::path slot = autosave::slot_path(folder, project);
  // Only the slot this editor wrote or restored is ever deleted here; every
  // other one, a killed editor's included, is left for the recovery offer.
  const auto leave = [&state] {
    if (state.slot) autosave::discard(*state.slot);
    state.slot.reset();
    state.claim.reset();
    state.source.reset();
    state.source_file.reset();
  };
  if (state.claim && state.source != project) leave();
  if (engine.revision() == engine.saved_revision()) {
    leave();
    return false;
  }
  if (state.slot && state.revision == engine.revision()) {
    if (kept == autosave::CopyKept::kWhileRunning) return false;
    // The copy is whole: its sidecar alone is to say it was kept at a stop.
    if (auto r = autosave::write_meta(*state.slot, project, state.source_file, kept); !r) {
      wlog()->warn("autosave meta write failed: {} slot={}", r.error(), state.slot->string());
      return std::unexpected(r.error());
    }
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    wlog()->warn("autosave skipped: couldn't create dir: {} dir={}", ec.message(), folder.string());
    return std::unexpected(fmt::format("couldn't create {}: {}", support::path_text(folder), ec.message()));
  }
  // Also a folder an earlier version left open to every user. One this user
  // may not change still gets slots that only this user can read.
  std::filesystem::permissions(folder, autosave::kFolderMode,
                               std::filesystem::perm_options::replace, ec);
  if (ec)
    wlog()->warn("autosave folder not made private: {} dir={}", ec.message(), folder.string());
  if (!state.claim) {
    state.claim = claim_own_slot(slot);
    if (!state.claim) {
      wlog()->warn("autosave skipped: other editors hold the slots slot={}", slot.string());
      return std::unexpected(fmt::format("other editors hold or left {} autosave copies of this project in {}",
                                         kSlotNames, support::path_text(folder)));
    }
    // The file the work is made on, as the first copy finds it; a restored
    // copy keeps the one its slot recorded.
    if (state.source != project || !state.source_file) {
      state.source_file = project ? autosave::source_file_now(*project) : std::nullopt;
    }
    state.source = project;
  }
  const std::filesystem::path& mine = state.claim->slot();
  // A crash mid-write keeps the previous slot; see write_slot for the order.
  if (auto r = autosave::write_slot(engine.project(), mine, project, state.source_file, {}, kept);
      !r) {
    if (r.error().sidecar) {
      wlog()->warn("autosave meta write failed: {} slot={}", r.error().message, mine.string());
    } else {
      wlog()->warn("autosave failed: {} slot={}", r.error().message, mine.string());
    }
    return std::unexpected(r.error().message);
  }
  state.slot = mine;
  state.revision = engine.revision();
  return true;
}

bool handle_restore_autosave(engine::Engine& engine, const cmd::RestoreAutosave& c, AutosaveState& state,
                             WorkerContext& ctx) {
  // The unsaved changes of the project open (another copy restored, say) are
  // never dropped unasked: the user interface asks about them, as before
  // another project is opened, and sends the restore again.
  if (!c.over_unsaved_work && engine.revision() != engine.saved_revision()) {
    wlog()->info("restore held: the project open has unsaved changes autosave={}",
                 c.autosave.string());
    notify_restore_finished(ctx.sink, c.autosave, true);
    return false;
  }
  if (auto r = engine.load_project_file(c.autosave, c.source); !r) {
    wlog()->error("restore failed: {} autosave={}", r.error().message(), c.autosave.string());
    publish_session_error(
        ctx.sink, fmt::format("Couldn't restore the recovered project {}: {}", c.autosave.string(),
                              open_failure_reason(r.error())));
    notify_restore_finished(ctx.sink, c.autosave, false);
    return false;
  }
  wlog()->info("restored autosave autosave={} pool={}", c.autosave.string(), engine.project().media_pool.size());
  announce_project_media(ctx, engine.project());
  // What this editor autosaved of the project left holds nothing the user
  // keeps: that project had no unsaved changes, or the user dropped them.
  if (state.slot && *state.slot != c.autosave) autosave::discard(*state.slot);
  state.claim = c.claim;
  state.source = c.source;
  const auto meta = autosave::read_slot_meta(c.autosave);
  state.source_file = meta ? meta->source_file : std::nullopt;
  if (!state.claim) {
    if (auto claim = autosave::SlotClaim::take(c.autosave)) {
      state.claim = std::make_shared<autosave::SlotClaim>(std::move(*claim));
    }
  }
  // A slot another editor holds stays that editor's: the next autosave
  // writes one of this editor's own.
  state.slot.reset();
  if (state.claim) state.slot = c.autosave;
  state.revision = engine.revision();
  // The work restored was made on the file as the autosave found it: a Save
  // over a file saved since then (by another editor) asks first, as one
  // over a file saved since it was opened does. Without a record (a slot of
  // an earlier version), the file as it is now.
  hold_project_file(ctx, c.source);
  if (c.source && state.source_file) {
    ctx.project_file = ProjectFileStamp{*c.source, state.source_file->size,
                                        state.source_file->changed, std::nullopt};
  }
  ctx.tl_rate = engine.project().timeline.frame_rate;
  publish_projection(engine, ctx.sink);
  bump_session_epoch(ctx);
  queue_shot_scans(ctx, engine.project());
  check_opened_media(ctx, engine.project());
  say_unreadable_media(ctx.sink, engine.project(), kRecoveredTitle);
  notify_restore_finished(ctx.sink, c.autosave, false);
  return true;
}

}  // namespace tarvane::workers
