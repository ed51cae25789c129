#pragma once
// Every concrete undo step of the engine. Each owns copies of what its revert
// needs and names items by id only; reverting returns the step that undoes
// the revert.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tarvane/engine/undo_step.hpp"
#include "tarvane/models/canvas_settings.hpp"
#include "tarvane/models/clip.hpp"
#include "tarvane/models/marker.hpp"
#include "tarvane/models/media_source.hpp"
#include "tarvane/models/track.hpp"
#include "tarvane/models/timeline.hpp"
#include "tarvane/models/transition.hpp"

namespace tarvane::engine::action {

#define TARVANE_STEP(Name)                                                       \
  [[nodiscard]] std::string_view name() const override { return #Name; }       \
                                                                                 \
 protected:                                                                      \
  [[nodiscard]] EngineResult<StepPtr> revert_self(EditContext& ctx) override;    \
                                                                                 \
 public:

// Removes a clip that an edit added.
struct RemoveClipStep final : UndoStep {
  explicit RemoveClipStep(models::ClipId c) : clip(c) {}
  models::ClipId clip;
  TARVANE_STEP(RemoveClipStep)
};

// Puts a removed clip back with its id.
struct RestoreClipStep final : UndoStep {
  RestoreClipStep(models::Clip c, models::TrackId t) : clip(std::move(c)), track(t) {}
  models::Clip clip;
  models::TrackId track;
  TARVANE_STEP(RestoreClipStep)
};

// The whole clip as it was before a property edit.
struct ClipStateStep final : UndoStep {
  explicit ClipStateStep(models::Clip c) : clip(std::move(c)) {}
  models::Clip clip;
  TARVANE_STEP(ClipStateStep)
};

struct SplitStep final : UndoStep {
  SplitStep(models::Clip b, models::ClipId c, models::ClipId r, models::RationalTime a)
      : before(std::move(b)), clip(c), right(r), at(a) {}
  models::Clip before;
  models::ClipId clip;   // kept by the left part
  models::ClipId right;  // the right part
  models::RationalTime at;
  TARVANE_STEP(SplitStep)
};

// Splits again; the right part gets back the id it had, so later redo steps
// that name it still find it.
struct ResplitStep final : UndoStep {
  ResplitStep(models::RationalTime a, models::ClipId c, models::ClipId r) : at(a), clip(c), right(r) {}
  models::RationalTime at;
  models::ClipId clip;
  models::ClipId right;
  TARVANE_STEP(ResplitStep)
};

struct MoveStep final : UndoStep {
  MoveStep(models::RationalTime s, models::ClipId c, models::TrackId t) : start(s), clip(c), track(t) {}
  models::RationalTime start;
  models::ClipId clip;
  models::TrackId track;
  TARVANE_STEP(MoveStep)
};

struct ShiftStep final : UndoStep {
  ShiftStep(models::RationalTime f, models::RationalTime d, models::TrackId t) : from(f), delta(d), track(t) {}
  models::RationalTime from;
  models::RationalTime delta;
  models::TrackId track;
  TARVANE_STEP(ShiftStep)
};

// The starts clips had, each on its own track, given back all at once: the
// linked partners that followed a ripple of the main lane.
struct StartsStep final : UndoStep {
  using Start = std::pair<models::ClipId, models::RationalTime>;
  explicit StartsStep(std::vector<Start> s) : starts(std::move(s)) {}
  std::vector<Start> starts;
  TARVANE_STEP(StartsStep)
};

// The tracks and starts clips had, given back all at once: the linked
// partners that followed a ripple of the main lane, some of them set aside
// onto other tracks where they would have run into a clip that stayed. All
// leave where they are before any is put back, so a partner set aside onto a
// track the others return along never stands in their way.
struct PlacesStep final : UndoStep {
  struct Place {
    models::ClipId clip;
    models::TrackId track;
    models::RationalTime start;
  };
  explicit PlacesStep(std::vector<Place> p) : places(std::move(p)) {}
  std::vector<Place> places;
  TARVANE_STEP(PlacesStep)
};

struct RippleRestoreStep final : UndoStep {
  RippleRestoreStep(models::Clip c, models::TrackId t) : clip(std::move(c)), track(t) {}
  models::Clip clip;
  models::TrackId track;
  TARVANE_STEP(RippleRestoreStep)
};

struct RippleDeleteStep final : UndoStep {
  explicit RippleDeleteStep(models::ClipId c) : clip(c) {}
  models::ClipId clip;
  TARVANE_STEP(RippleDeleteStep)
};

struct RemoveTrackStep final : UndoStep {
  explicit RemoveTrackStep(models::TrackId t) : track(t) {}
  models::TrackId track;
  TARVANE_STEP(RemoveTrackStep)
};

struct RestoreTrackStep final : UndoStep {
  RestoreTrackStep(models::Track t, std::size_t i, bool main) : track(std::move(t)), index(i), main_lane(main) {}
  models::Track track;
  std::size_t index;
  bool main_lane;  // the track was the main lane, and is again once restored
  TARVANE_STEP(RestoreTrackStep)
};

struct TrackFlagsStep final : UndoStep {
  TrackFlagsStep(models::TrackId t, bool e, bool m, bool l, bool d)
      : track(t), enabled(e), muted(m), locked(l), duck_source(d) {}
  models::TrackId track;
  bool enabled, muted, locked, duck_source;
  TARVANE_STEP(TrackFlagsStep)
};

struct RemoveMarkerStep final : UndoStep {
  explicit RemoveMarkerStep(models::MarkerId m) : marker(m) {}
  models::MarkerId marker;
  TARVANE_STEP(RemoveMarkerStep)
};

struct RestoreMarkerStep final : UndoStep {
  explicit RestoreMarkerStep(models::Marker m) : marker(std::move(m)) {}
  models::Marker marker;
  TARVANE_STEP(RestoreMarkerStep)
};

struct MarkerStateStep final : UndoStep {
  MarkerStateStep(std::string n, models::MarkerId m, models::RationalTime t, models::MarkerColor c)
      : name_text(std::move(n)), marker(m), tick(t), color(c) {}
  std::string name_text;
  models::MarkerId marker;
  models::RationalTime tick;
  models::MarkerColor color;
  TARVANE_STEP(MarkerStateStep)
};

struct RemoveMediaStep final : UndoStep {
  explicit RemoveMediaStep(models::MediaId m) : media(m) {}
  models::MediaId media;
  TARVANE_STEP(RemoveMediaStep)
};

struct RestoreMediaStep final : UndoStep {
  explicit RestoreMediaStep(models::MediaSource m) : media(std::move(m)) {}
  models::MediaSource media;
  TARVANE_STEP(RestoreMediaStep)
};

struct LinkStep final : UndoStep {
  explicit LinkStep(std::vector<std::pair<models::ClipId, std::optional<std::uint64_t>>> e) : entries(std::move(e)) {}
  std::vector<std::pair<models::ClipId, std::optional<std::uint64_t>>> entries;
  TARVANE_STEP(LinkStep)
};

struct CanvasStep final : UndoStep {
  explicit CanvasStep(models::CanvasSettings c) : canvas(c) {}
  models::CanvasSettings canvas;
  TARVANE_STEP(CanvasStep)
};

// The whole timeline as it was: the undo of a change of its frame rate,
// which moves every clip, marker and keyframe.
struct TimelineStep final : UndoStep {
  explicit TimelineStep(models::Timeline t) : timeline(std::move(t)) {}
  models::Timeline timeline;
  TARVANE_STEP(TimelineStep)
};

struct TransitionsStep final : UndoStep {
  explicit TransitionsStep(models::TransitionsSnapshot s) : snapshot(std::move(s)) {}
  models::TransitionsSnapshot snapshot;
  TARVANE_STEP(TransitionsStep)
};

#undef TARVANE_STEP

}  // namespace tarvane::engine::action
