#pragma once
// The linked clips a ripple of the magnetic main lane takes along. A ripple
// of the main lane moves, with every clip of the lane it moves, the clips
// linked to it on other tracks, so each later picture keeps its sound beside
// it; a locked track's clips never move, so one of them there refuses the
// ripple.
//
//   ripple of V1 from 60     V1 |a 0..60|b 60..90|   ->  b moves
//                            A1 |a'     |b'      |   ->  b' moves with it

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tarvane/models/timeline.hpp"

namespace tarvane::models {

// The clips of other tracks than `track` linked to one of `clips`.
[[nodiscard]] std::vector<ClipId> linked_elsewhere(const Timeline& timeline, TrackId track,
                                                   const std::vector<const Clip*>& clips);

// The clip of `lane_clips` (the main lane's clips of one link group) that
// `partner`, a clip of the group on another track, goes with: the one it
// lies under most, else the nearest, the earlier of two as near. A group of
// two pictures, each with its own sound, keeps each sound with its picture.
[[nodiscard]] const Clip* picture_of(const std::vector<const Clip*>& lane_clips,
                                     const Clip& partner);

// The clips of other tracks than its own in `clip`'s link group that go with
// it: every one, but on the main lane only those that picture_of gives it.
[[nodiscard]] std::vector<ClipId> own_partners(const Timeline& timeline, ClipId clip);

// The clips of other tracks linked to a clip of `lane` that starts at or
// after tick `from`, each going with the picture picture_of gives it, but
// for those that go with `own` (the clip the edit is about, whose own sounds
// are the edit's); none when `lane` is not the main lane.
[[nodiscard]] std::vector<ClipId> ripple_partners(const Timeline& timeline, TrackId lane,
                                                  std::int64_t from,
                                                  std::optional<ClipId> own = std::nullopt);

// What a ripple delete of `clip` with its links takes, as deleting it with
// the links on does: the clips of its link group on the main lane close
// their gaps (`rippled`, latest first), the others leave theirs (`removed`);
// when none of them lies on the main lane, `clip` closes its own gap.
struct LinkedDeletion {
  std::vector<ClipId> rippled;
  std::vector<ClipId> removed;
};
[[nodiscard]] LinkedDeletion linked_deletion(const Timeline& timeline, ClipId clip);

// The first of `partners` on a locked track, and that track.
struct LockedPartner {
  ClipId clip;
  TrackId track;
};
[[nodiscard]] std::optional<LockedPartner> locked_partner(const Timeline& timeline,
                                                          const std::vector<ClipId>& partners);
// Why the ripple is refused, with the track named as `track_name`: "a linked
// sound is on track A1, which is locked; unlock it".
[[nodiscard]] std::string locked_partner_words(const Timeline& timeline, const LockedPartner& locked,
                                               std::string_view track_name);

// Why a ripple is refused that would move the linked `partner` to `before`
// ticks ahead of the timeline's start (a sound leading its picture by more
// than the gap closed): "the linked sound ClipId#4 on TrackId#2 would start
// 0.5 s before the timeline does; move it that much later, trim that much
// off its start or unlink it first", the clip and its track named by id.
[[nodiscard]] std::string partner_before_start_words(const Timeline& timeline, ClipId partner,
                                                     std::int64_t before);

// Calls f(track id, clip) for the text a ripple of the main lane takes along,
// the captions and titles over it: the clips of the text tracks that are not
// locked, in no link group (a linked clip moves with its partners instead).
template <class F>
void for_each_lane_text(const Timeline& timeline, F&& f) {
  for (const auto& [track_id, track] : timeline.tracks) {
    if (track.kind != TrackKind::Text || track.locked) continue;
    for (const auto& [id, clip] : track.clips) {
      if (!clip.link) f(track_id, clip);
    }
  }
}

}  // namespace tarvane::models
