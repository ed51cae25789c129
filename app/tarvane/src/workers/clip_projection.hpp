#pragma once
// One clip of the project as the user interface shows it (ui::ClipInfo):
// labels, timing and trim room, media facts, the transform at the first
// tick, keyframes of every animatable property, effects, beats, a sampled
// speed curve, a volume envelope and the caption style. Built from the
// project copy of a projection.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "records/clip_records.hpp"
#include "records/clip_row_shift.hpp"
#include "tarvane/models/project.hpp"
#include "workers/ui_post.hpp"

namespace tarvane::workers {

// Each generated clip's picture as the engine measured it; a clip without an
// entry reads 0 x 0 and no box.
using GeneratorExtents = std::map<models::ClipId, GeneratorExtent>;

[[nodiscard]] ui::ClipInfo clip_info(const models::Clip& clip, const models::Project& project,
                                     const GeneratorExtents& extents);
// Rows of clips that only moved: ui::shift_clip_row.
using ui::shift_clip_row;

// For each linked clip whose group holds another forwards clip of the same
// file: how far, in seconds of the timeline, its source sits from that
// partner's ("+1.00s" when it plays the same moment of the file later).
// Clips in step within half a frame have no entry.
using SyncOffsets = std::map<models::ClipId, std::string>;
[[nodiscard]] SyncOffsets sync_offsets(const models::Project& project);
// The clips whose link group holds no other clip (what Unlink leaves).
[[nodiscard]] std::set<models::ClipId> alone_in_link_group(const models::Project& project);

// The linked clips of one track, as the two above read them: a projection
// keeps them for each track whose clips did not change, and reads again only
// the tracks that did.
struct TrackLinks {
  struct Member {
    std::uint64_t group;
    models::ClipId clip;
    models::MediaId media;
    double anchor;  // the timeline second at which the file's second 0 would play
  };
  // The forwards media clips without a ramp, by group, each group's in the
  // order of their starts.
  std::vector<Member> members;
  struct Group {
    std::uint64_t group;
    std::size_t count;    // the track's clips in it
    models::ClipId first; // the lowest id among them
  };
  std::vector<Group> groups;  // every group of the track's clips, ascending
};
// Whether two tracks, both alive, read the very same clips (one store of
// models::SharedItemsMap, which no copy changes while another holds it).
// Both empty count as the same.
[[nodiscard]] bool same_clip_store(const models::Track& a, const models::Track& b);

// The links of a track whose clips are `sorted` (Track::clips_sorted).
[[nodiscard]] TrackLinks track_links(std::span<const models::Clip* const> sorted);
// sync_offsets and alone_in_link_group over the links of every track of a
// timeline of `rate`, in the order of their track ids.
[[nodiscard]] SyncOffsets sync_offsets(std::span<const TrackLinks* const> tracks, models::Rational rate);
[[nodiscard]] std::set<models::ClipId> alone_in_link_group(std::span<const TrackLinks* const> tracks);

// The name of a media item everywhere in the user interface: the file name of
// its path, or "Media " and the id when the path has none.
[[nodiscard]] std::string media_name(const models::MediaSource& media);

[[nodiscard]] std::vector<ui::EffectRow> effect_rows(
    const std::vector<models::EffectInstance>& effects);
// Empty without a ramp, else 49 samples of the speed curve.
[[nodiscard]] std::vector<float> speed_curve_samples(const models::Clip& clip);
// Where a media clip's source runs through its ramp, for its filmstrip and
// waveform: places from its first tick to its last, each as the tick counted
// from its start and the source second shown there (unrounded), in pairs;
// 65 evenly spaced, and more between them (at most 2,049 in all) wherever
// the straight line between two misses the time shown by more than a
// quarter of a millisecond. Empty without a ramp.
[[nodiscard]] std::vector<float> ramp_source_times(const models::Clip& clip);
// "12.5s", "1:15", "1:02:05".
[[nodiscard]] std::string duration_label(const models::RationalTime& duration);
// "", "2x", "0.5x", "3x R", "R", "~1.1x".
[[nodiscard]] std::string speed_label(const models::Clip& clip);
// Frames by which the clip's start could move earlier and its end later.
[[nodiscard]] std::pair<std::int32_t, std::int32_t> trim_room(const models::Clip& clip,
                                                              const models::Project& project);

}  // namespace tarvane::workers
