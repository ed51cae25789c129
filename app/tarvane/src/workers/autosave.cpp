// The preview worker's writing and restoring of autosave slots.

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

#include "tarvane/support/utf8.hpp"
#include "workers/autosave.hpp"
#include "workers/handlers.hpp"
#include "workers/media_file_notices.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

namespace {
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
}  // namespace

std::expected<bool, std::string> handle_autosave(engine::Engine& engine, AutosaveState& state) {
  const std::filesystem::path folder = autosave::dir();
  // The project's slot, or the one beside it that this editor took because
  // another editor with the same project open holds the first.
  const std::filesystem::path slot = autosave::slot_path(folder, engine.current_path());
  const auto leave = [&state] {
    if (state.slot) autosave::discard(*state.slot);
    state.slot.reset();
    state.claim.reset();
  };
  if (state.claim && !same_path(state.claim->slot(), slot) &&
      !same_path(state.claim->slot(), autosave::slot_beside(slot))) {
    leave();
  }
  if (engine.revision() == engine.saved_revision()) {
    // A slot of this project that no running editor holds is a killed one's.
    if (!state.slot) autosave::discard_unclaimed(slot);
    leave();
    return true;
  }
  if (state.slot && state.revision == engine.revision()) return false;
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
    auto claim = autosave::SlotClaim::take(slot);
    if (!claim) claim = autosave::SlotClaim::take(autosave::slot_beside(slot));
    if (!claim) {
      wlog()->warn("autosave skipped: another editor holds the slot slot={}", slot.string());
      return std::unexpected(fmt::format("another editor holds the autosave copies {} and {}",
                                         support::path_text(slot), support::path_text(autosave::slot_beside(slot))));
    }
    state.claim = std::make_shared<autosave::SlotClaim>(std::move(*claim));
  }
  const std::filesystem::path& mine = state.claim->slot();
  // A crash mid-write keeps the previous slot; see write_slot for the order.
  if (auto r = autosave::write_slot(engine.project(), mine, engine.current_path()); !r) {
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
  if (auto r = engine.load_project_file(c.autosave, c.source); !r) {
    wlog()->error("restore failed: {} autosave={}", r.error().message(), c.autosave.string());
    publish_session_error(ctx.sink, fmt::format("Couldn't restore the recovered project {}: {}", c.autosave.string(),
                                                r.error().message()));
    return false;
  }
  wlog()->info("restored autosave autosave={} pool={}", c.autosave.string(), engine.project().media_pool.size());
  announce_project_media(ctx, engine.project());
  state.claim = c.claim;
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
  ctx.tl_rate = engine.project().timeline.frame_rate;
  publish_projection(engine, ctx.sink);
  bump_session_epoch(ctx);
  say_unreadable_media(ctx.sink, engine.project(), kRecoveredTitle);
  return true;
}

}  // namespace tarvane::workers
