#pragma once
// The one error type of every engine operation. It wraps the errors of the
// libraries below by their display text, so that their messages reach the
// user word for word, and keeps a model error whole for callers that look at
// its kind.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "tarvane/models/model_error.hpp"

namespace tarvane::engine {

// An operating-system style error: what kind of failure, and its message.
struct IoError {
  std::error_code code;
  std::string message;
  friend bool operator==(const IoError&, const IoError&) = default;
};

enum class EngineErrorKind : std::uint8_t {
  Compositor,
  Encoder,
  Model,
  Decoder,
  Probe,
  Cache,
  Io,
  Import,
  MediaNotFound,
  Preview,
  Export,
  ExportCancelled,
};

class EngineError {
 public:
  [[nodiscard]] static EngineError model(models::ModelError error);
  [[nodiscard]] static EngineError io(IoError error);
  [[nodiscard]] static EngineError io(std::error_code code, std::string message);
  // The display text of a lower library's error, which is shown unchanged.
  [[nodiscard]] static EngineError compositor(std::string text);
  [[nodiscard]] static EngineError encoder(std::string text);
  [[nodiscard]] static EngineError decoder(std::string text);
  // A media file a reader failed on with `reader_text`, named with why in
  // the user's words: "cannot read PATH: the file doesn't exist".
  [[nodiscard]] static EngineError unreadable_media(const std::filesystem::path& path,
                                                    std::string_view reader_text);
  [[nodiscard]] static EngineError probe(std::string text);
  [[nodiscard]] static EngineError cache(std::string text);
  // "import failed: {}", "media file not found: {}", "preview: {}", "export: {}".
  [[nodiscard]] static EngineError import(std::string text);
  [[nodiscard]] static EngineError media_not_found(std::string path);
  [[nodiscard]] static EngineError preview(std::string text);
  [[nodiscard]] static EngineError export_(std::string text);
  // "export cancelled"
  [[nodiscard]] static EngineError export_cancelled();

  [[nodiscard]] EngineErrorKind kind() const { return kind_; }
  // The model's error for Model, else nullptr.
  [[nodiscard]] const models::ModelError* model_error() const { return model_ ? &*model_ : nullptr; }
  // The I/O error for Io (code and message).
  [[nodiscard]] const IoError& io_error() const { return io_; }
  // The text the kind carries (payload text, or the message of a wrapped error).
  [[nodiscard]] const std::string& text() const { return text_; }

  [[nodiscard]] std::string message() const;

  // Of a list of clips edited as one step (a link group retimed together),
  // the one whose edit was refused; none when the edit was not of a list.
  [[nodiscard]] std::optional<models::ClipId> refused_clip() const { return refused_clip_; }
  // This error as the refusal of `clip`'s edit among others; a clip named
  // already, by an edit inside that one, stays.
  [[nodiscard]] EngineError refusing(models::ClipId clip) &&;

  friend bool operator==(const EngineError&, const EngineError&) = default;

 private:
  EngineError(EngineErrorKind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  EngineErrorKind kind_;
  std::string text_;
  std::optional<models::ModelError> model_;
  IoError io_;
  std::optional<models::ClipId> refused_clip_;
};

template <class T>
using EngineResult = std::expected<T, EngineError>;

// Lifts a model result into an engine result, keeping the model error whole.
template <class T>
[[nodiscard]] EngineResult<T> lift(std::expected<T, models::ModelError> result) {
  if (!result) return std::unexpected(EngineError::model(std::move(result.error())));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

}  // namespace tarvane::engine

template <>
struct fmt::formatter<tarvane::engine::EngineError> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(const tarvane::engine::EngineError& e, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(e.message(), ctx);
  }
};
