// Multicam clips: making one from lined-up clips, cutting it to an angle,
// choosing its sound and flattening it back into plain clips.

#include "tarvane/models/multicam.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>

#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/source_rate.hpp"

namespace tarvane::models {
namespace {

ModelError refused(std::string text) { return ModelError::invalid_parameter(std::move(text)); }

// Takes null, so callers can pass a lookup result unchecked. The pointer leads into the clip's own
// optional and dies with it.
const Multicam* multicam_of(const Clip* clip) {
  return clip != nullptr && clip->multicam ? &*clip->multicam : nullptr;
}

}  // namespace

// Works out which part of another angle's file matches the pictures this piece shows now. Gives
// nullopt for a plain clip, for content without media, and when either the asked angle or the
// shown one is out of range. The result may run outside the file, so callers test it with
// angle_covers.
std::optional<ClipSource::Media> angle_source(const Clip& piece, std::size_t angle) {
  const Multicam* mc = multicam_of(&piece);
  const ClipSource::Media* own = piece.content.media();
  if (mc == nullptr || own == nullptr || angle >= mc->angles.size() || mc->angle >= mc->angles.size()) {
    return std::nullopt;
  }
  // The shown angle hands back the stored range untouched, with no change of rate.
  if (angle == mc->angle) return *own;
  const MulticamAngle& shown = mc->angles[mc->angle];
  const MulticamAngle& wanted = mc->angles[angle];
  const Rational rate = piece.timeline.start.rate;
  const Rational speed = piece.effective_speed();
  // Counted at a rate that holds every tick of the timeline, so an angle cut
  // at any tick shows the picture due there.
  const Rational to = exact_source_rate(wanted.origin.rate, rate, speed).value_or(wanted.origin.rate);
  const Rational own_rate = own->source.start.rate;
  // Distance from the shown angle's origin to where the piece starts in its file. Origins of all
  // angles mark the same moment, so this distance carries over to the wanted angle. With equal
  // rates, a shown origin of 100, a piece starting at 150 and a wanted origin of 10 give 10 + 50 =
  // 60.
  const RationalTime from_origin{own->source.start.value - shown.origin.rescale(own_rate).value, own_rate};
  ClipSource::Media out;
  out.media = wanted.media;
  out.source.start = RationalTime{wanted.origin.rescale(to).value + from_origin.rescale(to).value, to};
  out.source.duration = RationalTime{source_ticks(piece.timeline.duration.value, rate, speed, to), to};
  return out;
}

// The end is exclusive: in a file of 100 ticks, a range starting at 60 may last 40 ticks but not
// 41. A negative start means the angle's file begins later than the moment needed.
bool angle_covers(const Project& project, const ClipSource::Media& range) {
  const MediaSource* media = project.media(range.media);
  if (media == nullptr || range.source.start.value < 0) return false;
  const std::int64_t end = media->duration.rescale(range.source.start.rate).value;
  return range.source.start.value + range.source.duration.value <= end;
}

// A plain clip is heard from its own range, with no check against the file's length. A multicam
// piece is heard from its audio angle, whichever angle it shows, and gives nullopt when that file
// does not span the whole piece.
std::optional<ClipSource::Media> heard_source(const Project& project, const Clip& clip) {
  const Multicam* mc = multicam_of(&clip);
  if (mc == nullptr) {
    if (const ClipSource::Media* own = clip.content.media()) return *own;
    return std::nullopt;
  }
  auto range = angle_source(clip, mc->audio_angle);
  if (!range || !angle_covers(project, *range)) return std::nullopt;
  return range;
}

// For a plain clip this points at the caller's clip, which must outlive the object. For a multicam
// piece it points at a private copy whose content is swapped for the audio angle's range. With
// nothing to hear it returns before clip_ is set.
HeardClip::HeardClip(const Project& project, const Clip& clip) {
  if (multicam_of(&clip) == nullptr) {
    clip_ = &clip;
    return;
  }
  const auto heard = heard_source(project, clip);
  if (!heard) return;
  copy_ = clip;
  copy_->content = *heard;
  clip_ = &*copy_;
}

// Finds the pieces on all tracks and orders them by start, then by id, so the result does not
// depend on how the tracks are stored. The pointers lead into the project's timeline, so callers
// that edit it collect ids first.
std::vector<const Clip*> multicam_pieces(const Project& project, std::uint64_t group) {
  std::vector<const Clip*> out;
  for (const auto& [track_id, track] : project.timeline.tracks) {
    for (const auto& [clip_id, clip] : track.clips) {
      if (clip.multicam && clip.multicam->group == group) out.push_back(&clip);
    }
  }
  std::sort(out.begin(), out.end(), [](const Clip* a, const Clip* b) {
    return a->timeline.start.value != b->timeline.start.value ? a->timeline.start.value < b->timeline.start.value
                                                               : a->id < b->id;
  });
  return out;
}

// Checks the whole selection before touching the timeline, and puts the saved timeline back if the
// new clip cannot be placed. The new clip spans the time common to all angles; parts of the clips
// outside it are dropped along with the clips.
std::expected<ClipId, ModelError> make_multicam(Project& project, const std::vector<ClipId>& clips) {
  Timeline& timeline = project.timeline;
  const Rational rate = timeline.frame_rate;
  const auto main_lane = timeline.main_lane();
  std::vector<const Clip*> pictures;
  std::vector<const Clip*> others;
  for (ClipId id : clips) {
    const Clip* c = project.clip(id);
    const auto track_id = timeline.track_of_clip(id);
    if (c == nullptr || !track_id) return std::unexpected(ModelError::unknown_clip(id));
    // A picture clip selected twice would otherwise become two angles.
    if (std::find(pictures.begin(), pictures.end(), c) != pictures.end()) continue;
    if (c->multicam) return std::unexpected(refused(fmt::format("{} is part of a multicam clip already", id)));
    const Track* track = timeline.track(*track_id);
    const ClipSource::Media* range = c->content.media();
    const MediaSource* media = range != nullptr ? project.media(range->media) : nullptr;
    // Sound clips, stills and clips without a known media file cannot be angles, but they are not
    // refused yet: they may be linked to a clip that is one, which is known after the loop.
    if (track->kind != TrackKind::Video || media == nullptr || media->is_image) {
      others.push_back(c);
      continue;
    }
    const Rational speed = c->effective_speed();
    // Compares the two halves of the fraction, so 2/2 counts as normal speed just as 1/1 does.
    if (speed.num != speed.den || c->reversed || !c->has_no_ramp()) {
      return std::unexpected(refused(fmt::format("{} plays at another speed; angles play at normal speed", id)));
    }
    pictures.push_back(c);
  }
  if (pictures.size() < 2) {
    return std::unexpected(refused("two clips with pictures from files or more are needed, one for each angle"));
  }
  if (pictures.size() > kMaxMulticamAngles) {
    return std::unexpected(refused(fmt::format("a multicam clip holds at most {} angles", kMaxMulticamAngles)));
  }
  // What goes: the angles' clips and every clip linked to one of them; a
  // selected clip of neither kind has no place in the multicam clip.
  std::set<std::uint64_t> links;
  for (const Clip* c : pictures) {
    if (c->link) links.insert(*c->link);
  }
  for (const Clip* c : others) {
    if (!c->link || !links.contains(*c->link)) {
      return std::unexpected(
          refused(fmt::format("{} shows no pictures from a file, so it cannot be an angle", c->id)));
    }
  }

  // The clip on the main lane becomes the first angle; without one it is the earliest clip, with
  // the lower id winning a tie. If the timeline has no main lane nothing matches here, because
  // every picture was found on a track.
  const auto on_main = std::find_if(pictures.begin(), pictures.end(), [&](const Clip* c) {
    return timeline.track_of_clip(c->id) == main_lane;
  });
  const Clip* first = on_main != pictures.end()
                          ? *on_main
                          : *std::min_element(pictures.begin(), pictures.end(), [](const Clip* a, const Clip* b) {
                              return a->timeline.start.value != b->timeline.start.value
                                         ? a->timeline.start.value < b->timeline.start.value
                                         : a->id < b->id;
                            });
  std::vector<const Clip*> ordered{first};
  std::vector<const Clip*> rest;
  for (const Clip* c : pictures) {
    if (c != first) rest.push_back(c);
  }
  // The other angles are numbered by id, so the order of selection has no effect.
  std::sort(rest.begin(), rest.end(), [](const Clip* a, const Clip* b) { return a->id < b->id; });
  ordered.insert(ordered.end(), rest.begin(), rest.end());

  // Narrows to the overlap of all clips: 0..100 and 30..140 leave 30..100. Clips that merely
  // touch, such as 0..50 and 50..90, leave start equal to end and are refused.
  std::int64_t start = 0;
  std::int64_t end = std::numeric_limits<std::int64_t>::max();
  for (const Clip* c : ordered) {
    start = std::max(start, c->timeline.start.value);
    end = std::min(end, c->timeline.end_value());
  }
  if (end <= start) {
    return std::unexpected(refused("the clips share no time; line them up first (Synchronise by sound)"));
  }

  Multicam mc;
  mc.group = next_link_group();
  for (const Clip* c : ordered) {
    // Refined on a copy, so the clip in the timeline keeps its own rate if a later step fails.
    Clip exact = *c;
    refine_source_rate(exact);
    const ClipSource::Media& range = *exact.content.media();
    const Rational to = range.source.start.rate;
    // Moves each origin forward to the common start. A clip at tick 10 with a common start of 30
    // is 20 ticks in, so at equal rates a source start of 5 gives an origin of 25.
    const std::int64_t into = source_ticks(start - c->timeline.start.value, rate, Rational{1, 1}, to);
    mc.angles.push_back(MulticamAngle{range.media, RationalTime{range.source.start.value + into, to}});
  }
  Clip piece;
  piece.id = next_clip_id();
  piece.timeline = TimeRange{{start, rate}, {end - start, rate}};
  // Read before mc is moved into the piece below.
  const RationalTime origin = mc.angles.front().origin;
  piece.content = ClipSource::Media{
      mc.angles.front().media,
      TimeRange{origin, RationalTime{source_ticks(end - start, rate, Rational{1, 1}, origin.rate), origin.rate}}};
  piece.multicam = std::move(mc);

  std::vector<ClipId> gone;
  for (const Clip* c : ordered) gone.push_back(c->id);
  // Adds linked clips that were not selected, such as the sound belonging to an angle. Ids are
  // gathered first because taking clips out would change the containers being walked here.
  for (const auto& [track_id, track] : timeline.tracks) {
    for (const auto& [clip_id, clip] : track.clips) {
      if (clip.link && links.contains(*clip.link) && std::find(gone.begin(), gone.end(), clip_id) == gone.end()) {
        gone.push_back(clip_id);
      }
    }
  }
  Timeline saved = timeline;
  // The old clips leave before the new one is placed, since an angle on the main lane would
  // otherwise overlap it. Pointers to the removed clips must not be used from here on.
  for (ClipId id : gone) (void)timeline.take_clip(id);
  if (!main_lane) {
    timeline = std::move(saved);
    return std::unexpected(refused("the timeline has no main lane"));
  }
  auto placed = timeline.place_clip(*main_lane, std::move(piece));
  if (!placed) {
    timeline = std::move(saved);
    if (placed.error().kind == ModelErrorKind::Overlap) {
      return std::unexpected(refused("the main lane holds other clips where the multicam clip goes"));
    }
    return std::unexpected(placed.error());
  }
  return *placed;
}

// Switches the angle from the given time to the end of this piece and returns the id of the part
// that changed. Other pieces of the group keep their angles.
std::expected<ClipId, ModelError> cut_to_angle(Project& project, ClipId piece, RationalTime at, std::size_t angle) {
  const Clip* c = project.clip(piece);
  if (c == nullptr) return std::unexpected(ModelError::unknown_clip(piece));
  const Multicam* mc = multicam_of(c);
  if (mc == nullptr) return std::unexpected(refused(fmt::format("{} is not a multicam clip", piece)));
  if (angle >= mc->angles.size()) {
    return std::unexpected(
        refused(fmt::format("the multicam clip has {} angles, not {}", mc->angles.size(), angle + 1)));
  }
  const Rational rate = project.timeline.frame_rate;
  if (at.rate != rate) return std::unexpected(ModelError::rate_mismatch(rate, at.rate));
  // The end is exclusive, so a cut there would leave an empty right part.
  if (at.value < c->timeline.start.value || at.value >= c->timeline.end_value()) {
    return std::unexpected(ModelError::invalid_time_range());
  }
  if (mc->angle == angle) {
    return std::unexpected(refused(fmt::format("the multicam clip shows angle {} there already", angle + 1)));
  }
  // Saved before the split, so an angle without enough pictures undoes the cut as well.
  Timeline saved = project.timeline;
  ClipId target = piece;
  // For a piece over 100..200, a cut at 150 leaves 100..150 as it was and switches 150..200, whose
  // new id is returned. At 100 there is no split and the piece keeps its id.
  if (at.value > c->timeline.start.value) {
    auto right = project.split_clip(piece, at);
    if (!right) return std::unexpected(right.error());
    target = *right;
  }
  Clip* shown = project.clip_mut(target);
  // Must run while the piece still records the old angle, because the new range is measured from
  // the shown angle's origin. Content and angle index then change together; changing one alone
  // would put later ranges out of line.
  auto range = angle_source(*shown, angle);
  if (!range || !angle_covers(project, *range)) {
    project.timeline = std::move(saved);
    return std::unexpected(refused(fmt::format("angle {} has no pictures for the rest of the clip", angle + 1)));
  }
  shown->content = *range;
  shown->multicam->angle = static_cast<std::uint32_t>(angle);
  return target;
}

// The choice applies to every piece of the group, not just the one named. Only the presence of
// sound is checked here; a piece the audio angle does not span gets no range from heard_source.
std::expected<void, ModelError> set_audio_angle(Project& project, ClipId piece, std::size_t angle) {
  const Multicam* mc = multicam_of(project.clip(piece));
  if (project.clip(piece) == nullptr) return std::unexpected(ModelError::unknown_clip(piece));
  if (mc == nullptr) return std::unexpected(refused(fmt::format("{} is not a multicam clip", piece)));
  if (angle >= mc->angles.size()) {
    return std::unexpected(
        refused(fmt::format("the multicam clip has {} angles, not {}", mc->angles.size(), angle + 1)));
  }
  const MediaSource* media = project.media(mc->angles[angle].media);
  if (media == nullptr || !media->has_audio) {
    return std::unexpected(refused(fmt::format("angle {} has no sound", angle + 1)));
  }
  std::vector<ClipId> ids;
  for (const Clip* c : multicam_pieces(project, mc->group)) ids.push_back(c->id);
  for (ClipId id : ids) project.clip_mut(id)->multicam->audio_angle = static_cast<std::uint32_t>(angle);
  return {};
}

// Turns all pieces of the group into plain clips that keep their pictures, and lays their sound as
// separate clips on one audio track. Returns the ids of the sound clips, which is an empty list
// when nothing can be heard.
std::expected<std::vector<ClipId>, ModelError> flatten_multicam(Project& project, ClipId piece) {
  const Clip* c = project.clip(piece);
  if (c == nullptr) return std::unexpected(ModelError::unknown_clip(piece));
  const Multicam* mc = multicam_of(c);
  if (mc == nullptr) return std::unexpected(refused(fmt::format("{} is not a multicam clip", piece)));
  Timeline& timeline = project.timeline;
  const Rational rate = timeline.frame_rate;
  std::vector<ClipId> pieces;
  std::vector<std::optional<ClipSource::Media>> sounds;
  std::int64_t start = std::numeric_limits<std::int64_t>::max();
  std::int64_t end = 0;
  for (const Clip* p : multicam_pieces(project, mc->group)) {
    pieces.push_back(p->id);
    // Resolved before the multicam data is cleared below, as the audio angle is lost with it. The
    // entry shares its index with pieces, nullopt included.
    sounds.push_back(heard_source(project, *p));
    start = std::min(start, p->timeline.start.value);
    end = std::max(end, p->timeline.end_value());
  }
  const bool heard = std::any_of(sounds.begin(), sounds.end(), [](const auto& s) { return s.has_value(); });

  // Taken before a track may be added, so a failed placement removes that track too.
  Timeline saved = timeline;
  std::optional<TrackId> target;
  if (heard) {
    // The audio track nearest the video tracks that is free over the clip.
    const TimeRange span{{start, rate}, {end - start, rate}};
    for (auto it = timeline.order.rbegin(); it != timeline.order.rend() && !target; ++it) {
      const Track* t = timeline.track(*it);
      if (t == nullptr || t->kind != TrackKind::Audio) continue;
      // The whole span must be free, gaps included: pieces at 0..50 and 80..120 need 0..120. A
      // failed overlap check counts as not free.
      auto busy = t->overlaps(span, std::nullopt);
      if (busy && !*busy) target = *it;
    }
    if (!target) {
      target = timeline.insert_track_at(Track::new_(TrackKind::Audio, timeline.new_track_name(TrackKind::Audio)), 0);
    }
  }
  std::vector<ClipId> out;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Clip* live = project.clip_mut(pieces[i]);
    live->multicam.reset();
    live->audio_detached = true;
    if (!sounds[i]) continue;
    Clip sound;
    sound.id = next_clip_id();
    sound.content = *sounds[i];
    sound.timeline = live->timeline;
    // A fresh group for each pair ties a sound to its own picture and not to the neighbouring
    // pieces. It replaces any link the picture had.
    sound.link = next_link_group();
    sound.volume = live->volume;
    sound.fade_in = live->fade_in;
    sound.fade_out = live->fade_out;
    sound.denoise = live->denoise;
    live->link = sound.link;
    auto placed = timeline.place_clip(*target, std::move(sound));
    if (!placed) {
      timeline = std::move(saved);
      return std::unexpected(placed.error());
    }
    out.push_back(*placed);
  }
  return out;
}

}  // namespace tarvane::models
