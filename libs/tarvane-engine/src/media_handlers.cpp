// Handlers of the media pool.

#include <filesystem>

#include "handlers.hpp"
#include "media_import.hpp"
#include "undo_steps.hpp"

namespace tarvane::engine::action::project {

using models::ModelError;

EngineResult<Handled<MediaId>> import(EditContext& ctx, const std::string& path) {
  // A path already in the pool gives its existing id and a null step: nothing changed, so there is
  // nothing to undo, and a caller must expect that null.
  if (auto existing = ctx.project.media_by_path(path)) return Handled<MediaId>{*existing, nullptr};
  std::error_code ec;
  // canonical needs the file to exist; a missing one ends here as an io error, before the probe.
  const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
  if (ec) return std::unexpected(EngineError::io(ec, ec.message()));
  auto media = import_media(canonical, ctx.frame_cache);
  if (!media) return std::unexpected(media.error());
  const MediaId id = ctx.project.insert_media(std::move(*media));
  return Handled<MediaId>{id, std::make_unique<RemoveMediaStep>(id)};
}

EngineResult<StepPtr> remove_media(EditContext& ctx, MediaId media) {
  auto removed = lift(ctx.project.remove_media(media));
  if (!removed) return std::unexpected(removed.error());
  // The step owns the removed source, so undo can put it back without probing the file again.
  return std::make_unique<RestoreMediaStep>(std::move(*removed));
}

}  // namespace tarvane::engine::action::project

namespace tarvane::engine::action {

EngineResult<StepPtr> RemoveMediaStep::revert_self(EditContext& ctx) { return project::remove_media(ctx, media); }

EngineResult<StepPtr> RestoreMediaStep::revert_self(EditContext& ctx) {
  const MediaId id = ctx.project.insert_media(std::move(media));
  // Built from the id insert_media returns, since media has been moved away.
  return std::make_unique<RemoveMediaStep>(id);
}

}  // namespace tarvane::engine::action
