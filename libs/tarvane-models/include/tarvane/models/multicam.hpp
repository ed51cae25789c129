#pragma once
// Multicam clips: clips of one scene from several cameras, lined up, become
// one clip on the main lane that shows one angle at a time and plays the
// sound of one angle throughout.
//
//   V2           |== cam B =========|        make      V1 |A.........|
//   V1 (main) |== cam A ==========|           ->          (angles A, B)
//   cut to 2 at t                                       V1 |A...|B....|
//
// The clip is a run of pieces, one clip each, that share a group number and
// the angles (models/multicam_angles.hpp). A piece's content is the range of
// its angle's file, so it is drawn, trimmed, rolled and exported as any clip;
// a cut to an angle is a split whose new piece shows the other file's range
// at the same moment. Every function is all-or-nothing.

#include <expected>
#include <optional>
#include <vector>

#include "tarvane/models/project.hpp"

namespace tarvane::models {

// The range of `angle`'s file over the span of `piece`: where the piece's own
// angle shows source time s, that angle shows its origin + (s - own origin).
// None for a plain clip or an angle it does not have.
[[nodiscard]] std::optional<ClipSource::Media> angle_source(const Clip& piece, std::size_t angle);

// Whether `range` lies within its file (a later or earlier file leaves the
// angle without pictures there).
[[nodiscard]] bool angle_covers(const Project& project, const ClipSource::Media& range);

// What `clip` is heard from: for a piece, the audio angle's range when its
// file holds it (none, a silent piece, where it does not); else its content.
[[nodiscard]] std::optional<ClipSource::Media> heard_source(const Project& project, const Clip& clip);

// `clip` as it is heard, for what reads its sound (its words, its pauses, its
// level): a piece of a multicam clip as a copy that shows its audio angle's
// range, any other clip as itself. get() is null where the piece is heard
// from nothing (the audio angle's file does not hold its time).
class HeardClip {
 public:
  HeardClip(const Project& project, const Clip& clip);
  HeardClip(const HeardClip&) = delete;
  HeardClip& operator=(const HeardClip&) = delete;
  [[nodiscard]] const Clip* get() const { return clip_; }

 private:
  std::optional<Clip> copy_;
  const Clip* clip_ = nullptr;
};

// The pieces of multicam clip `group`, by start.
[[nodiscard]] std::vector<const Clip*> multicam_pieces(const Project& project, std::uint64_t group);

// The clips (pictures from files at normal speed, at most nine) become one
// multicam clip on the main lane over the time they all share; their linked
// clips go with them. The first angle is the clip on the main lane, else the
// earliest; the others follow in the order they were placed. The clip shows
// and plays the first angle. Refused in words when fewer than two clips, a
// still, a clip at another speed, clips that share no time or a main lane
// holding other clips there.
[[nodiscard]] std::expected<ClipId, ModelError> make_multicam(Project& project, const std::vector<ClipId>& clips);

// Cuts the piece at `at` (timeline rate) and shows `angle` from there to the
// piece's end; at the piece's start the piece itself changes angle. Returns
// the piece that shows it. Refused when the clip is no multicam piece, the
// angle does not exist or is shown there already, or its file does not hold
// the rest of the piece.
[[nodiscard]] std::expected<ClipId, ModelError> cut_to_angle(Project& project, ClipId piece, RationalTime at,
                                                             std::size_t angle);

// Every piece of the piece's multicam clip plays the sound of `angle`.
[[nodiscard]] std::expected<void, ModelError> set_audio_angle(Project& project, ClipId piece, std::size_t angle);

// The multicam clip becomes plain clips: each piece keeps its angle's range,
// its own sound detached, and the chosen angle's sound lies beneath it as a
// linked clip on the nearest audio track free over the whole clip (a new one
// when none is). Returns the sound clips.
[[nodiscard]] std::expected<std::vector<ClipId>, ModelError> flatten_multicam(Project& project, ClipId piece);

}  // namespace tarvane::models
