// Lowering of the edits that work from what the footage says: spans cut out
// by time, captions from the words heard, and the pauses of the sound.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "tarvane/ai/validate/clip_checks.hpp"
#include "tarvane/ai/validate/number_text.hpp"
#include "tarvane/ai/validate/shared_checks.hpp"
#include "tarvane/engine/clip_pauses.hpp"
#include "tarvane/engine/cut_spans.hpp"
#include "tarvane/models/caption_groups.hpp"
#include "validate/lower.hpp"

namespace tarvane::ai::validate::lower {

namespace act = engine::act;
using models::ClipId;

namespace {

std::string seconds(double s) { return plain_number(s) + "s"; }

// The frame `at` seconds lies in (`up`: the first frame starting at or after
// it), a millionth of a frame either way taken as on it: a span cut by the
// times of its words takes every frame their sound is heard in.
std::int64_t frame_of(double at, models::Rational rate, bool up) {
  const double x = at * static_cast<double>(rate.num) / static_cast<double>(rate.den);
  return static_cast<std::int64_t>(up ? std::ceil(x - 1e-6) : std::floor(x + 1e-6));
}

// The clips named, each checked; none named is none at all.
Checked<std::vector<ClipId>> named_clips(const Project& p, const std::optional<std::vector<std::uint64_t>>& ids) {
  std::vector<ClipId> out;
  if (!ids) return out;
  for (std::uint64_t id : *ids) {
    TARVANE_TRY(find_clip(p, id));
    if (std::ranges::find(out, ClipId{id}) != out.end())
      return std::unexpected(fmt::format("clip {} is named twice", id));
    out.push_back(ClipId{id});
  }
  return out;
}

// The clips of a clip's track that join it end to end, itself among them, in
// order (the pieces cuts left of a take, over which a span given in timeline
// seconds runs on), and the clips across the gaps on either side of them.
struct JoinedClips {
  std::vector<const models::Clip*> clips;
  const models::Clip* before = nullptr;
  const models::Clip* after = nullptr;
};

JoinedClips joined_clips(const Project& p, const models::Clip& clip) {
  const auto track = p.timeline.contains_clip(clip.id);
  const models::Track* t = track ? p.timeline.track(*track) : nullptr;
  if (t == nullptr) return {{&clip}};
  const std::vector<const models::Clip*> sorted = t->clips_sorted();
  const auto at =
      std::ranges::find_if(sorted, [&](const models::Clip* c) { return c->id == clip.id; });
  if (at == sorted.end()) return {{&clip}};
  auto first = at;
  while (first != sorted.begin() &&
         (*(first - 1))->timeline.end_value() == (*first)->timeline.start.value)
    --first;
  auto last = at + 1;
  while (last != sorted.end() &&
         (*(last - 1))->timeline.end_value() == (*last)->timeline.start.value)
    ++last;
  return {{first, last},
          first == sorted.begin() ? nullptr : *(first - 1),
          last == sorted.end() ? nullptr : *last};
}

std::vector<ClipId> every_clip(const Project& p) {
  std::vector<ClipId> out;
  for (models::TrackId id : p.timeline.order) {
    if (const models::Track* t = p.timeline.track(id)) {
      for (const models::Clip* c : t->clips_sorted()) out.push_back(c->id);
    }
  }
  return out;
}

}  // namespace

Result edit(const wire::RemoveRanges& e, const Project& p) {
  // The cut takes the clip's linked sound with it.
  auto clip = TARVANE_TRY(find_editable_group(p, e.clip));
  TARVANE_TRY(check_media_clip(*clip, "remove_ranges"));
  if (e.ranges.empty()) return std::unexpected(std::string("remove_ranges needs at least one range"));
  const models::Rational rate = p.timeline.frame_rate;
  const double first = models::ticks_to_seconds(clip->timeline.start.value, rate);
  const double last = models::ticks_to_seconds(clip->timeline.end_value(), rate);
  // A span that runs on past the clip (a sentence over a cut an earlier edit
  // made) goes out of the pieces beside it too, where they join it.
  const JoinedClips joined = joined_clips(p, *clip);
  std::vector<act::ClipSpans> cuts;
  for (const wire::TimeSpan& range : e.ranges) {
    TARVANE_TRY(seconds_to_time("start", range.start, rate));
    TARVANE_TRY(seconds_to_time("end", range.end, rate));
    const std::int64_t start = frame_of(range.start, rate, false);
    const std::int64_t end = frame_of(range.end, rate, true);
    if (range.end <= range.start || end <= start)
      return std::unexpected(fmt::format("the range {} to {} is empty: end must come after start",
                                         seconds(range.start), seconds(range.end)));
    if (end <= clip->timeline.start.value || start >= clip->timeline.end_value())
      return std::unexpected(fmt::format("the range {} to {} is not inside clip {} ({} to {})", seconds(range.start),
                                         seconds(range.end), e.clip, seconds(first), seconds(last)));
    // Past the pieces it runs into empty time, which has nothing to cut; on
    // across it into another clip, it asks for what one cut cannot do.
    const models::Clip* across = nullptr;
    if (joined.before != nullptr && start < joined.before->timeline.end_value())
      across = joined.before;
    if (joined.after != nullptr && end > joined.after->timeline.start.value) across = joined.after;
    if (across != nullptr)
      return std::unexpected(fmt::format(
          "the range {} to {} runs across empty time on the track into clip {}: give clip {} a "
          "range of its own",
          seconds(range.start), seconds(range.end), across->id.value, across->id.value));
    for (const models::Clip* piece : joined.clips) {
      const std::int64_t from = std::max(start, piece->timeline.start.value);
      const std::int64_t to = std::min(end, piece->timeline.end_value());
      if (to <= from) continue;
      auto entry = std::ranges::find(cuts, piece->id, &act::ClipSpans::clip);
      if (entry == cuts.end()) entry = cuts.insert(cuts.end(), act::ClipSpans{piece->id, {}});
      entry->spans.push_back({from, to});
    }
  }
  return act::CutSpans{std::move(cuts), true};
}

Result edit(const wire::AddCaptions& e, const Project& p) {
  auto clips = TARVANE_TRY(named_clips(p, e.clips));
  bool transcribed = false;
  const auto words = models::timeline_words(p, clips, &transcribed);
  if (!transcribed) {
    return std::unexpected(std::string(
        clips.empty() ? "no clip on the timeline has a transcript yet: call get_transcript on a clip with "
                        "speech to have it transcribed first"
                      : "none of these clips has a transcript yet: call get_transcript on them to have them "
                        "transcribed first"));
  }
  auto captions = models::group_captions(words, models::rules_within(p.timeline));
  if (captions.empty()) return std::unexpected(std::string("no speech is heard in these clips, so there is nothing to caption"));
  return act::AddCaptions{std::move(captions)};
}

Result edit(const wire::RemovePauses& e, const Project& p) {
  const double min_pause = e.min_pause.value_or(0.6);
  const double margin = e.margin.value_or(0.1);
  if (!(std::isfinite(min_pause) && min_pause >= 0.1 && min_pause <= 60.0))
    return std::unexpected(fmt::format("min_pause must be between 0.1 and 60 seconds (got {})", plain_number(min_pause)));
  if (!(std::isfinite(margin) && margin >= 0.0 && 2 * margin < min_pause))
    return std::unexpected(fmt::format(
        "margin must be at least 0 and less than half of min_pause ({}s), so that something is cut (got {})",
        plain_number(min_pause), plain_number(margin)));
  auto named = TARVANE_TRY(named_clips(p, e.clips));
  for (const ClipId id : named) {
    TARVANE_TRY(find_editable_group(p, id.value));
    TARVANE_TRY(check_media_clip(*p.clip(id), "remove_pauses"));
  }
  // Over the whole timeline, the clips of locked tracks and those linked to one keep their pauses.
  std::vector<ClipId> asked = named;
  bool locked_out = false;
  if (named.empty()) {
    for (const ClipId id : every_clip(p)) {
      const bool editable = find_editable_group(p, id.value).has_value();
      if (editable) asked.push_back(id);
      locked_out = locked_out || !editable;
    }
  }
  // Only clips whose sound plays have pauses to hear.
  std::vector<ClipId> heard;
  for (const ClipId id : engine::pause_sound_clips(p, asked)) {
    const models::Clip* clip = p.clip(id);
    const models::MediaSource* media = p.media(clip->content.media()->media);
    if (media != nullptr && media->has_audio && p.timeline.clip_audio_active(id)) heard.push_back(id);
  }
  if (heard.empty())
    return std::unexpected(std::string(!named.empty() ? "none of these clips plays sound"
                                       : locked_out   ? "no clip of an unlocked track plays sound"
                                                      : "no clip on the timeline plays sound"));
  const engine::PauseCut rule{std::llround(min_pause * 1e6), std::llround(margin * 1e6)};
  // Cut from every track, a pause is a time when none of the clips is heard.
  auto found = engine::pause_cuts(p, heard, rule, true);
  if (!found)
    return std::unexpected(
        fmt::format("the sound of the clips could not be read: {}", found.error().message()));
  if (found->cuts.empty() && found->listened > 1 && found->own_pause)
    return std::unexpected(fmt::format(
        "no pause longer than {}s was found in which all the clips are quiet, so nothing was cut; "
        "music or a steady hum under the speech leaves none: name only the clips of speech in "
        "clip_ids, or lock the track of the music under them",
        plain_number(min_pause)));
  if (found->cuts.empty())
    return std::unexpected(fmt::format("no pause longer than {}s was found, so nothing was cut",
                                       plain_number(min_pause)));
  return act::CutSpans{std::move(found->cuts), true};
}

}  // namespace tarvane::ai::validate::lower
