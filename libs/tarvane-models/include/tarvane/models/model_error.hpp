#pragma once
// The one error type of the project model.

#include <cstdint>
#include <expected>
#include <string>

#include <fmt/format.h>

#include "tarvane/models/ids.hpp"
#include "tarvane/models/project_schema.hpp"
#include "tarvane/models/rational.hpp"
#include "tarvane/models/track_kind.hpp"

namespace tarvane::models {

enum class ModelErrorKind : std::uint8_t {
  UnsupportedSchema,      // found_schema, expected_schema
  InvalidProjectFile,     // text
  ProjectFileUnreadable,  // text: why the file could not be read, in words
  UnknownTrack,           // id
  UnknownMedia,           // id
  UnknownClip,            // id
  UnknownMarker,          // id
  Overlap,                // id (track); text, when set, says what stood in the way
  TrackCannotHold,        // id (track), track_kind
  MediaInUse,             // id (media)
  SourceOutOfBounds,
  InvalidTimeRange,
  InvalidTransform,  // text
  InvalidParameter,  // text
  RateMismatch,      // expected_rate, got_rate
  TimeOverflow,
};

// How a project file that is no JSON document at all is damaged, so the window
// can say it in the user's words; the message keeps the parser's detail.
enum class ProjectFileDamage : std::uint8_t {
  None,       // the file is a document (or the error is not about the file's text)
  Empty,      // nothing but white space
  NotText,    // binary bytes: not UTF-8, or a NUL byte
  EndsEarly,  // a document cut short
  NotJson,    // text that is not a document
};

// A refusal of a model operation. The operation that returns one has left the
// project untouched unless its contract says otherwise. Only the fields named
// for the kind above carry meaning.
struct ModelError {
  ModelErrorKind kind = ModelErrorKind::InvalidParameter;
  std::string text;
  std::uint64_t id = 0;
  TrackKind track_kind = TrackKind::Video;
  Rational expected_rate;
  Rational got_rate;
  ProjectSchema found_schema;
  ProjectSchema expected_schema;
  ProjectFileDamage damage = ProjectFileDamage::None;  // InvalidProjectFile only

  static ModelError unsupported_schema(ProjectSchema found, ProjectSchema expected);
  static ModelError invalid_project_file(std::string text);
  static ModelError project_file_unreadable(std::string text);
  static ModelError unknown_track(TrackId id);
  static ModelError unknown_media(MediaId id);
  static ModelError unknown_clip(ClipId id);
  static ModelError unknown_marker(MarkerId id);
  static ModelError overlap(TrackId track);
  // An overlap told in words (the text replaces the kind's display text).
  static ModelError overlap(TrackId track, std::string text);
  static ModelError track_cannot_hold(TrackId track, TrackKind kind);
  static ModelError media_in_use(MediaId id);
  static ModelError source_out_of_bounds();
  static ModelError invalid_time_range();
  static ModelError invalid_transform(std::string text);
  static ModelError invalid_parameter(std::string text);
  static ModelError rate_mismatch(Rational expected, Rational got);
  static ModelError time_overflow();

  // The fixed display text of the kind with its fields filled in, e.g.
  // "track TrackId#2 (Audio) cannot hold this clip". A schema this version does
  // not read says why in words: "the project was made by a newer version of
  // Tarvane (project format 3; this version opens formats 1 and 2)".
  [[nodiscard]] std::string message() const;
  // Why a project file could not be opened, as the user is told it: a file
  // that is no document at all (a movie given for a project, a file cut
  // short) in plain words, the parser's detail left to `message` and the
  // log; any other refusal as `message` words it.
  [[nodiscard]] std::string open_failure_text() const;

  friend bool operator==(const ModelError&, const ModelError&) = default;
};

template <class T>
using ModelResult = std::expected<T, ModelError>;

}  // namespace tarvane::models

template <>
struct fmt::formatter<tarvane::models::ModelError> : fmt::formatter<std::string_view> {
  template <class Ctx>
  auto format(const tarvane::models::ModelError& e, Ctx& ctx) const {
    return fmt::formatter<std::string_view>::format(e.message(), ctx);
  }
};
