/*
 * Builds EngineError values through named factories and turns them back into text. The factories
 * store bare text with a kind, and message() puts the kind's prefix in front, so text passed in
 * should not carry that prefix already. Model and I/O errors also keep the original error object
 * beside the text.
 */
#include "tarvane/engine/engine_error.hpp"

#include <fmt/format.h>

#include "tarvane/probe/file_refusal.hpp"

namespace tarvane::engine {

EngineError EngineError::model(models::ModelError error) {
  // The text is read before the error is moved into model_; the other order would read a
  // moved-from object.
  EngineError e(EngineErrorKind::Model, error.message());
  e.model_ = std::move(error);
  return e;
}

EngineError EngineError::io(IoError error) {
  EngineError e(EngineErrorKind::Io, error.message);
  e.io_ = std::move(error);
  return e;
}

EngineError EngineError::io(std::error_code code, std::string message) {
  return io(IoError{code, std::move(message)});
}

EngineError EngineError::compositor(std::string text) { return {EngineErrorKind::Compositor, std::move(text)}; }
EngineError EngineError::encoder(std::string text) { return {EngineErrorKind::Encoder, std::move(text)}; }
EngineError EngineError::decoder(std::string text) { return {EngineErrorKind::Decoder, std::move(text)}; }
// Gives a Decoder error, which message() shows without a prefix, so the text has to name the file
// itself.
EngineError EngineError::unreadable_media(const std::filesystem::path& path,
                                          std::string_view reader_text) {
  return decoder(fmt::format("cannot read {}: {}", path.string(),
                             probe::read_failure_reason(path, reader_text)));
}
EngineError EngineError::probe(std::string text) { return {EngineErrorKind::Probe, std::move(text)}; }
EngineError EngineError::cache(std::string text) { return {EngineErrorKind::Cache, std::move(text)}; }
EngineError EngineError::import(std::string text) { return {EngineErrorKind::Import, std::move(text)}; }
EngineError EngineError::media_not_found(std::string path) {
  return {EngineErrorKind::MediaNotFound, std::move(path)};
}
EngineError EngineError::preview(std::string text) { return {EngineErrorKind::Preview, std::move(text)}; }
EngineError EngineError::export_(std::string text) { return {EngineErrorKind::Export, std::move(text)}; }
EngineError EngineError::export_cancelled() { return {EngineErrorKind::ExportCancelled, {}}; }

EngineError EngineError::refusing(models::ClipId clip) && {
  // The first clip recorded wins, so callers further up can call this again without replacing it.
  if (!refused_clip_) refused_clip_ = clip;
  return std::move(*this);
}

std::string EngineError::message() const {
  switch (kind_) {
    case EngineErrorKind::Import: return "import failed: " + text_;
    case EngineErrorKind::MediaNotFound: return "media file not found: " + text_;
    case EngineErrorKind::Preview: return "preview: " + text_;
    case EngineErrorKind::Export: return "export: " + text_;
    case EngineErrorKind::ExportCancelled: return "export cancelled";
    // The remaining kinds, such as Model, Io and Decoder, read as complete messages and get no
    // prefix.
    default: return text_;
  }
}

}  // namespace tarvane::engine
