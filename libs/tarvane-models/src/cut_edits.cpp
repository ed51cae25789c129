// Roll, slip and slide: edit points and content moved under a lane whose
// length stays.

#include "tarvane/models/cut_edits.hpp"

#include <limits>
#include <vector>

#include <fmt/format.h>

#include "tarvane/models/retime.hpp"
#include "tarvane/models/source_rate.hpp"

namespace tarvane::models {

namespace {

// Clamps to the 64-bit limits, since a plain cast of a larger value would wrap to an unrelated
// tick.
std::int64_t saturate(__int128 v) {
  if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// A sound clip's file has sound, not pictures, to run out of.
ModelError no_more_pictures(const Project& project, ClipId clip, bool before) {
  const std::optional<TrackId> track = project.timeline.track_of_clip(clip);
  const Track* t = track ? project.timeline.track(*track) : nullptr;
  if (t != nullptr && t->kind == TrackKind::Audio) {
    return ModelError::invalid_parameter(fmt::format(
        "{} has no more sound {}", clip, before ? "before its start" : "after its end"));
  }
  return ModelError::invalid_parameter(
      fmt::format("{} has no more pictures {}", clip, before ? "before its first one" : "after its last one"));
}

ModelError no_frames_left(ClipId clip) {
  return ModelError::invalid_parameter(fmt::format("{} would have no frames left", clip));
}

// The clips an edit changes, as they were, put back when a later part of the
// edit is refused, so the edit changes all of them or none.
class Saved {
 public:
  explicit Saved(Project& project) : project_(project) {}
  // Copies the whole clip, so this has to run before the first trim or move. An id with no clip is
  // skipped.
  void keep(ClipId id) {
    if (const Clip* c = project_.clip(id)) clips_.push_back(*c);
  }
  // Moves the copies back over the live clips and hands the error through, so a caller can undo
  // and return in one expression. The copies are spent afterwards, so one Saved restores once.
  ModelError restore(ModelError error) {
    for (Clip& c : clips_) {
      if (Clip* live = project_.clip_mut(c.id)) *live = std::move(c);
    }
    return error;
  }

 private:
  Project& project_;
  std::vector<Clip> clips_;
};

// A trim's refusal for a file that has nothing more to show, told in words
// that name the clip and the side.
ModelError in_words(const Project& project, ModelError error, ClipId clip, bool before) {
  if (error.kind == ModelErrorKind::SourceOutOfBounds)
    return no_more_pictures(project, clip, before);
  return error;
}

// Sets the clip's span to the ticks from start up to but not including end. moved_start only
// chooses which side a refusal names; it has no effect on the trim.
std::expected<void, ModelError> trim_to(Project& project, ClipId clip, std::int64_t start, std::int64_t end,
                                        bool moved_start) {
  const Rational rate = project.timeline.frame_rate;
  if (end - start < 1) return std::unexpected(no_frames_left(clip));
  auto r = project.trim_clip(clip, TimeRange{{start, rate}, {end - start, rate}});
  if (!r) return std::unexpected(in_words(project, r.error(), clip, moved_start));
  return {};
}

}  // namespace

// A neighbour touches only when its exclusive end equals this clip's start: a clip at 10 lasting
// 20 ticks touches one at 30, but not one at 31. An unknown clip, or one on no track, has no
// neighbour.
std::optional<ClipId> touching_clip_before(const Project& project, ClipId clip) {
  const auto track = project.timeline.track_of_clip(clip);
  const Clip* c = project.clip(clip);
  if (!track || c == nullptr) return std::nullopt;
  for (const auto& [id, other] : project.timeline.track(*track)->clips) {
    if (id != clip && other.timeline.end_value() == c->timeline.start.value) return id;
  }
  return std::nullopt;
}

std::optional<ClipId> touching_clip_after(const Project& project, ClipId clip) {
  const auto track = project.timeline.track_of_clip(clip);
  const Clip* c = project.clip(clip);
  if (!track || c == nullptr) return std::nullopt;
  for (const auto& [id, other] : project.timeline.track(*track)->clips) {
    if (id != clip && other.timeline.start.value == c->timeline.end_value()) return id;
  }
  return std::nullopt;
}

// Moves the shared edit point by trimming both clips, so the outer ends stay put. With left at 0
// to 50 and right at 50 to 80, a roll to 60 cuts right to 60 to 80, then grows left to 0 to 60.
std::expected<void, ModelError> roll_cut(Project& project, ClipId left, ClipId right, RationalTime at) {
  const Rational rate = project.timeline.frame_rate;
  if (at.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, at.rate));
  const Clip* l = project.clip(left);
  if (l == nullptr) return std::unexpected(ModelError::unknown_clip(left));
  const Clip* r = project.clip(right);
  if (r == nullptr) return std::unexpected(ModelError::unknown_clip(right));
  const auto track = project.timeline.track_of_clip(left);
  if (!track || project.timeline.track_of_clip(right) != track || !project.timeline.track(*track)->abuts(left, right)) {
    return std::unexpected(ModelError::invalid_parameter("the two clips do not meet at a cut"));
  }
  // These ticks are read out before any trim, because l and r point at the live clips that the
  // trims change.
  const std::int64_t cut = r->timeline.start.value;
  if (at.value == cut) return {};
  const std::int64_t left_start = l->timeline.start.value;
  const std::int64_t right_end = r->timeline.end_value();
  // Both clips must keep at least one frame, so the new cut lies strictly between the outer ends.
  if (at.value <= left_start) return std::unexpected(no_frames_left(left));
  if (at.value >= right_end) return std::unexpected(no_frames_left(right));
  Saved saved(project);
  saved.keep(left);
  saved.keep(right);
  // The clip that gives up frames goes first, so the other grows into free
  // room.
  if (at.value > cut) {
    // No restore here: no trim has gone through yet, which counts on trim_clip leaving a refused
    // clip as it was.
    if (auto ok = trim_to(project, right, at.value, right_end, false); !ok) return std::unexpected(ok.error());
    if (auto ok = trim_to(project, left, left_start, at.value, false); !ok) {
      return std::unexpected(saved.restore(ok.error()));
    }
  } else {
    if (auto ok = trim_to(project, left, left_start, at.value, false); !ok) return std::unexpected(ok.error());
    if (auto ok = trim_to(project, right, at.value, right_end, true); !ok) {
      return std::unexpected(saved.restore(ok.error()));
    }
  }
  return {};
}

// Shifts which part of the source plays while the timeline span stays. The work is done on a copy
// that replaces the live clip at the end, so a refusal leaves the project unchanged.
std::expected<void, ModelError> slip_clip(Project& project, ClipId clip, RationalTime offset) {
  const Rational rate = project.timeline.frame_rate;
  if (offset.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, offset.rate));
  Clip* c = project.clip_mut(clip);
  if (c == nullptr) return std::unexpected(ModelError::unknown_clip(clip));
  if (c->content.media() == nullptr) {
    return std::unexpected(ModelError::invalid_parameter(fmt::format("{} has no source pictures to slip", clip)));
  }
  const MediaSource* m = project.media(c->content.media()->media);
  if (m == nullptr) return std::unexpected(ModelError::unknown_media(c->content.media()->media));
  if (m->is_image) {
    return std::unexpected(ModelError::invalid_parameter(fmt::format("{} is a still picture", clip)));
  }
  // Tested after the checks above, so a zero offset on an unsuitable clip still gets its refusal.
  if (offset.value == 0) return {};
  // The source counted at a rate that holds the move exactly, as a trim
  // counts it: the same offset back slips to the same time.
  Clip exact = *c;
  refine_source_rate(exact);
  ClipSource::Media* mc = exact.content.media();
  // Read after the refinement, which may have changed the source's rate; the move and the file's
  // length are then counted in the same ticks.
  const Rational mr = mc->source.start.rate;
  const __int128 moved = source_ticks(offset.value, rate, exact.effective_speed(), mr);
  const __int128 start = mc->source.start.value;
  const __int128 length = mc->source.duration.value;
  const __int128 file_end = rescale_ticks(m->duration.value, m->duration.rate, mr);
  // Pictures moved right show what came before them; reversed, after.
  const __int128 first = exact.reversed ? start + moved : start - moved;
  // The played range must stay within the file. With start 100, length 50, a move of 30 and a file
  // of 200 ticks, it starts at 70, or at 130 when reversed, and both fit; a forward move of 120
  // gives -20 and is refused.
  if (first < 0) return std::unexpected(no_more_pictures(project, clip, true));
  if (first + length > file_end) return std::unexpected(no_more_pictures(project, clip, false));
  // A move that comes to no source tick leaves the clip as it is, keys included.
  if (first == start) return {};
  mc->source = TimeRange{{saturate(first), mr}, {saturate(length), mr}};
  move_keys(exact, offset.value);
  *c = std::move(exact);
  return {};
}

// Moves a clip along its lane while touching neighbours absorb the change. With clips at 0 to 10,
// 10 to 20 and 20 to 40, sliding the middle one to 15 gives 0 to 15, 15 to 25 and 25 to 40.
std::expected<void, ModelError> slide_clip(Project& project, ClipId clip, RationalTime start) {
  const Rational rate = project.timeline.frame_rate;
  if (start.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, start.rate));
  const Clip* c = project.clip(clip);
  if (c == nullptr) return std::unexpected(ModelError::unknown_clip(clip));
  const auto track = project.timeline.track_of_clip(clip);
  if (!track) return std::unexpected(ModelError::unknown_clip(clip));
  if (start.value < 0) return std::unexpected(ModelError::invalid_time_range());
  const std::int64_t old_start = c->timeline.start.value;
  const std::int64_t old_end = c->timeline.end_value();
  const std::int64_t delta = start.value - old_start;
  if (delta == 0) return {};
  // Looked up while the clip is still in its old place; after the move it might touch others.
  const std::optional<ClipId> before = touching_clip_before(project, clip);
  const std::optional<ClipId> after = touching_clip_after(project, clip);
  Saved saved(project);
  saved.keep(clip);
  if (before) saved.keep(*before);
  if (after) saved.keep(*after);
  // The neighbour on the side the clip moves to gives up its frames first;
  // the clip moves into them; the neighbour on the other side follows.
  const auto trim_before = [&]() -> std::expected<void, ModelError> {
    // A side with no touching clip needs no trim and counts as done.
    if (!before) return {};
    const Clip* b = project.clip(*before);
    return trim_to(project, *before, b->timeline.start.value, start.value, false);
  };
  const auto trim_after = [&]() -> std::expected<void, ModelError> {
    if (!after) return {};
    const Clip* a = project.clip(*after);
    return trim_to(project, *after, old_end + delta, a->timeline.end_value(), true);
  };
  const auto move = [&]() { return project.move_clip(clip, *track, start); };
  std::expected<void, ModelError> ok;
  if (delta > 0) {
    ok = trim_after();
    if (ok) ok = move();
    if (ok) ok = trim_before();
  } else {
    ok = trim_before();
    if (ok) ok = move();
    if (ok) ok = trim_after();
  }
  // Whichever step was refused, the clips kept above go back, including those already trimmed or
  // moved.
  if (!ok) return std::unexpected(saved.restore(ok.error()));
  return {};
}

}  // namespace tarvane::models
