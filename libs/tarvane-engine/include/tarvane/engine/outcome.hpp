#pragma once
// What Engine::apply reports on success.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "tarvane/encoder/export_stats.hpp"
#include "tarvane/models/ids.hpp"

namespace tarvane::engine {

// What a finished export wrote, as the encoder reports it.
using ExportStats = encoder::ExportStats;

// Which object an edit created, changed or removed.
struct Change {
  enum class Kind : std::uint8_t {
    Created,
    CreatedTrack,
    Updated,
    Removed,
    RemovedTrack,
    ShiftedTrack,
    UpdatedTrack,
    CreatedMarker,
    UpdatedMarker,
    RemovedMarker,
    UpdatedCanvas,
  };
  Kind kind = Kind::UpdatedCanvas;
  // The clip, track or marker id the kind names; 0 for UpdatedCanvas.
  std::uint64_t id = 0;

  static Change created(models::ClipId id) { return {Kind::Created, id.value}; }
  static Change created_track(models::TrackId id) { return {Kind::CreatedTrack, id.value}; }
  static Change updated(models::ClipId id) { return {Kind::Updated, id.value}; }
  static Change removed(models::ClipId id) { return {Kind::Removed, id.value}; }
  static Change removed_track(models::TrackId id) { return {Kind::RemovedTrack, id.value}; }
  static Change shifted_track(models::TrackId id) { return {Kind::ShiftedTrack, id.value}; }
  static Change updated_track(models::TrackId id) { return {Kind::UpdatedTrack, id.value}; }
  static Change created_marker(models::MarkerId id) { return {Kind::CreatedMarker, id.value}; }
  static Change updated_marker(models::MarkerId id) { return {Kind::UpdatedMarker, id.value}; }
  static Change removed_marker(models::MarkerId id) { return {Kind::RemovedMarker, id.value}; }
  static Change updated_canvas() { return {Kind::UpdatedCanvas, 0}; }

  friend bool operator==(const Change&, const Change&) = default;
};

struct Outcome {
  struct Imported { models::MediaId media; friend bool operator==(const Imported&, const Imported&) = default; };
  struct RemovedMedia { models::MediaId media; friend bool operator==(const RemovedMedia&, const RemovedMedia&) = default; };
  struct Saved { friend bool operator==(const Saved&, const Saved&) = default; };
  struct Opened { friend bool operator==(const Opened&, const Opened&) = default; };
  struct Loaded {
    // The file's bytes as they were read, for a caller that keeps its own
    // record of the file (to tell another editor's save from its own).
    std::shared_ptr<const std::string> file_text;
    friend bool operator==(const Loaded&, const Loaded&) = default;
  };
  struct Relinked { models::MediaId media; friend bool operator==(const Relinked&, const Relinked&) = default; };
  struct Exported { ExportStats stats; friend bool operator==(const Exported&, const Exported&) = default; };
  struct Edited { Change change; friend bool operator==(const Edited&, const Edited&) = default; };

  std::variant<Imported, RemovedMedia, Saved, Opened, Loaded, Relinked, Exported, Edited> value;

  template <class T>
  [[nodiscard]] const T* get_if() const { return std::get_if<T>(&value); }
  // The change of an Edited outcome, or nullptr.
  [[nodiscard]] const Change* change() const {
    const auto* e = get_if<Edited>();
    return e ? &e->change : nullptr;
  }

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Debug texts in the usual record form: "Imported { media: MediaId(3) }",
// "Edited(Created(ClipId(7)))", "Edited(UpdatedCanvas)", "Saved".
[[nodiscard]] std::string debug_text(const Change& change);
[[nodiscard]] std::string debug_text(const Outcome& outcome);

}  // namespace tarvane::engine
