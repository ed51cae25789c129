#include "tarvane/models/model_error.hpp"

#include <fmt/format.h>

namespace tarvane::models {

namespace {
ModelError make(ModelErrorKind kind) {
  ModelError e;
  e.kind = kind;
  return e;
}
ModelError with_text(ModelErrorKind kind, std::string text) {
  ModelError e = make(kind);
  e.text = std::move(text);
  return e;
}
ModelError with_id(ModelErrorKind kind, std::uint64_t id) {
  ModelError e = make(kind);
  e.id = id;
  return e;
}

// Why a document of another format is not opened, in words: its format
// numbers are the program's versions of the file, not something to decode.
std::string unsupported_schema_text(const ProjectSchema& found, const ProjectSchema& expected) {
  const std::string readable = expected.version <= 1 ? std::string("format 1")
                               : expected.version == 2
                                   ? std::string("formats 1 and 2")
                                   : fmt::format("formats 1 to {}", expected.version);
  if (found.kind != expected.kind) {
    return fmt::format("the file is not a Tarvane project (its kind is \"{}\")", found.kind);
  }
  if (found.version > expected.version) {
    return fmt::format(
        "the project was made by a newer version of Tarvane (project format {}; this version opens "
        "{})",
        found.version, readable);
  }
  return fmt::format("the project's format {} is not one this version opens ({})", found.version,
                     readable);
}
}  // namespace

ModelError ModelError::unsupported_schema(ProjectSchema found, ProjectSchema expected) {
  ModelError e = make(ModelErrorKind::UnsupportedSchema);
  e.found_schema = std::move(found);
  e.expected_schema = std::move(expected);
  return e;
}
ModelError ModelError::invalid_project_file(std::string text) {
  return with_text(ModelErrorKind::InvalidProjectFile, std::move(text));
}
ModelError ModelError::project_file_unreadable(std::string text) {
  return with_text(ModelErrorKind::ProjectFileUnreadable, std::move(text));
}
ModelError ModelError::unknown_track(TrackId id) { return with_id(ModelErrorKind::UnknownTrack, id.value); }
ModelError ModelError::unknown_media(MediaId id) { return with_id(ModelErrorKind::UnknownMedia, id.value); }
ModelError ModelError::unknown_clip(ClipId id) { return with_id(ModelErrorKind::UnknownClip, id.value); }
ModelError ModelError::unknown_marker(MarkerId id) { return with_id(ModelErrorKind::UnknownMarker, id.value); }
ModelError ModelError::overlap(TrackId track) { return with_id(ModelErrorKind::Overlap, track.value); }
ModelError ModelError::overlap(TrackId track, std::string text) {
  ModelError e = overlap(track);
  e.text = std::move(text);
  return e;
}
ModelError ModelError::track_cannot_hold(TrackId track, TrackKind kind) {
  ModelError e = with_id(ModelErrorKind::TrackCannotHold, track.value);
  e.track_kind = kind;
  return e;
}
ModelError ModelError::media_in_use(MediaId id) { return with_id(ModelErrorKind::MediaInUse, id.value); }
ModelError ModelError::source_out_of_bounds() { return make(ModelErrorKind::SourceOutOfBounds); }
ModelError ModelError::invalid_time_range() { return make(ModelErrorKind::InvalidTimeRange); }
ModelError ModelError::invalid_transform(std::string text) {
  return with_text(ModelErrorKind::InvalidTransform, std::move(text));
}
ModelError ModelError::invalid_parameter(std::string text) {
  return with_text(ModelErrorKind::InvalidParameter, std::move(text));
}
ModelError ModelError::rate_mismatch(Rational expected, Rational got) {
  ModelError e = make(ModelErrorKind::RateMismatch);
  e.expected_rate = expected;
  e.got_rate = got;
  return e;
}
ModelError ModelError::time_overflow() { return make(ModelErrorKind::TimeOverflow); }

std::string ModelError::message() const {
  switch (kind) {
    case ModelErrorKind::UnsupportedSchema:
      return unsupported_schema_text(found_schema, expected_schema);
    case ModelErrorKind::InvalidProjectFile:
      return fmt::format("invalid project file: {}", text);
    case ModelErrorKind::ProjectFileUnreadable:
      return text;
    case ModelErrorKind::UnknownTrack:
      return fmt::format("unknown track: {}", TrackId{id});
    case ModelErrorKind::UnknownMedia:
      return fmt::format("unknown media: {}", MediaId{id});
    case ModelErrorKind::UnknownClip:
      return fmt::format("unknown clip: {}", ClipId{id});
    case ModelErrorKind::UnknownMarker:
      return fmt::format("unknown marker: {}", MarkerId{id});
    case ModelErrorKind::Overlap:
      if (!text.empty()) return text;
      return fmt::format("clip overlaps an existing clip on {}", TrackId{id});
    case ModelErrorKind::TrackCannotHold:
      return fmt::format("track {} ({}) cannot hold this clip", TrackId{id}, to_string(track_kind));
    case ModelErrorKind::MediaInUse:
      return fmt::format("media {} is still referenced by one or more clips", MediaId{id});
    case ModelErrorKind::SourceOutOfBounds:
      return "source range is outside the media bounds";
    case ModelErrorKind::InvalidTimeRange:
      return "invalid time range (negative or zero duration where positive required)";
    case ModelErrorKind::InvalidTransform:
      return fmt::format("invalid transform: {}", text);
    case ModelErrorKind::InvalidParameter:
      return fmt::format("invalid parameter: {}", text);
    case ModelErrorKind::RateMismatch:
      return fmt::format("rate mismatch: expected {}, got {}", debug_text(expected_rate), debug_text(got_rate));
    case ModelErrorKind::TimeOverflow:
      return "time arithmetic overflow";
  }
  return "unknown model error";
}

std::string ModelError::open_failure_text() const {
  switch (damage) {
    case ProjectFileDamage::Empty:
      return "the file is empty";
    case ProjectFileDamage::NotText:
      return "it is not a Tarvane project file, or it is damaged";
    case ProjectFileDamage::EndsEarly:
      return "the file is damaged or incomplete (it ends early)";
    case ProjectFileDamage::NotJson:
      return "the file is damaged, or it is not a Tarvane project file";
    case ProjectFileDamage::None:
      break;
  }
  return message();
}

}  // namespace tarvane::models
