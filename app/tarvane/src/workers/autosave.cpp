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
  const std::filesystem::path slot = autosave::slot_path(folder, engine.current_path());
  if (state.slot && !same_path(*state.slot, slot)) {
    autosave::discard(*state.slot);
    state.slot.reset();
  }
  if (engine.revision() == engine.saved_revision()) {
    autosave::discard(slot);
    state.slot.reset();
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
  // A crash mid-write keeps the previous slot; see write_slot for the order.
  if (auto r = autosave::write_slot(engine.project(), slot, engine.current_path()); !r) {
    if (r.error().sidecar) {
      wlog()->warn("autosave meta write failed: {} slot={}", r.error().message, slot.string());
    } else {
      wlog()->warn("autosave failed: {} slot={}", r.error().message, slot.string());
    }
    return std::unexpected(r.error().message);
  }
  state.slot = slot;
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
  state.slot = c.autosave;
  state.revision = engine.revision();
  ctx.tl_rate = engine.project().timeline.frame_rate;
  publish_projection(engine, ctx.sink);
  bump_session_epoch(ctx);
  say_unreadable_media(ctx.sink, engine.project(), kRecoveredTitle);
  return true;
}

}  // namespace tarvane::workers
