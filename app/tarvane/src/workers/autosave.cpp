// Autosave slots and their restore.

#include "workers/autosave.hpp"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarvane/models/persist.hpp"
#include "tarvane/support/app_folder.hpp"
#include "workers/handlers.hpp"
#include "workers/posts.hpp"
#include "workers/worker_log.hpp"

namespace tarvane::workers {

namespace autosave {

std::filesystem::path dir() {
  return support::app_folder() / "autosave";
}

std::filesystem::path slot_path(const std::filesystem::path& folder,
                                const std::optional<std::filesystem::path>& project) {
  if (!project) return folder / fmt::format("unsaved-{}.tarvane", static_cast<long>(::getpid()));
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char byte : project->string()) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  return folder / fmt::format("{:016x}.tarvane", hash);
}

std::filesystem::path meta_path(const std::filesystem::path& slot) {
  return slot.parent_path() / (slot.filename().string() + ".meta.json");
}

std::expected<void, std::string> write_meta(const std::filesystem::path& slot,
                                            const std::optional<std::filesystem::path>& source) {
  std::string text;
  try {
    nlohmann::json doc;
    doc["source"] = source ? nlohmann::json(source->string()) : nlohmann::json(nullptr);
    text = doc.dump();
  } catch (const nlohmann::json::exception& e) {
    return std::unexpected(std::string("sidecar path is not valid text: ") + e.what());
  }
  const std::filesystem::path target = meta_path(slot);
  const std::filesystem::path temp = target.parent_path() / (target.filename().string() + ".tmp");
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return std::unexpected(fmt::format("couldn't create {}", temp.string()));
    out << text;
    out.flush();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return std::unexpected(fmt::format("couldn't write {}", temp.string()));
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
    return std::unexpected(fmt::format("couldn't write {}: {}", target.string(), ec.message()));
  }
  return {};
}

void discard(const std::filesystem::path& slot) {
  std::error_code ignored;
  std::filesystem::remove(slot, ignored);
  std::filesystem::remove(meta_path(slot), ignored);
}

}  // namespace autosave

namespace {
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}
}  // namespace

void handle_autosave(engine::Engine& engine, AutosaveState& state) {
  const std::filesystem::path folder = autosave::dir();
  const std::filesystem::path slot = autosave::slot_path(folder, engine.current_path());
  if (state.slot && !same_path(*state.slot, slot)) {
    autosave::discard(*state.slot);
    state.slot.reset();
  }
  if (engine.revision() == engine.saved_revision()) {
    autosave::discard(slot);
    state.slot.reset();
    return;
  }
  if (state.slot && state.revision == engine.revision()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    wlog()->warn("autosave skipped: couldn't create dir: {} dir={}", ec.message(), folder.string());
    return;
  }
  // Written through a temporary file and a rename: a crash mid-write keeps
  // the previous slot.
  if (auto r = models::persist::write_project(engine.project(), slot); !r) {
    wlog()->warn("autosave failed: {} slot={}", r.error().message, slot.string());
    return;
  }
  if (auto r = autosave::write_meta(slot, engine.current_path()); !r) {
    wlog()->warn("autosave meta write failed: {} slot={}", r.error(), slot.string());
    return;
  }
  state.slot = slot;
  state.revision = engine.revision();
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
  for (const auto& [id, media] : engine.project().media_pool) {
    std::error_code ec;
    (void)std::filesystem::status(media.path, ec);
    if (!ec && std::filesystem::exists(media.path, ec)) announce_media(ctx, media);
  }
  state.slot = c.autosave;
  state.revision = engine.revision();
  ctx.tl_rate = engine.project().timeline.frame_rate;
  publish_projection(engine, ctx.sink);
  bump_session_epoch(ctx.sink);
  return true;
}

}  // namespace tarvane::workers
