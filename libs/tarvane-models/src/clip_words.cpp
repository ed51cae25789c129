// Words of a file mapped through clips onto the timeline.

#include "tarvane/models/clip_words.hpp"

#include <algorithm>
#include <set>

#include "tarvane/models/multicam.hpp"

namespace tarvane::models {
namespace {

// The timeline second at which `clip` plays source second `s`, as
// source_time_at maps them: linear under a constant speed, through the
// ramp's progress otherwise (found by halving, the progress rising with x).
double timeline_second(const Clip& clip, const ClipSource::Media& media, double s) {
  const Rational rate = clip.timeline.start.rate;
  const double start = ticks_to_seconds(clip.timeline.start.value, rate);
  const double length = ticks_to_seconds(clip.timeline.duration.value, rate);
  const TimeRange& src = media.source;
  const double first = ticks_to_seconds(src.start.value, src.start.rate);
  if (clip.has_no_ramp()) {
    const Rational speed = clip.effective_speed();
    const double factor = static_cast<double>(speed.num) / static_cast<double>(speed.den);
    const double played = clip.reversed ? first + length * factor - s : s - first;
    return start + played / factor;
  }
  const double span = ticks_to_seconds(src.duration.value, src.start.rate);
  if (span <= 0) return start;
  const double wanted = std::clamp((clip.reversed ? first + span - s : s - first) / span, 0.0, 1.0);
  double low = 0;
  double high = 1;
  for (int i = 0; i < 48; ++i) {
    const double middle = (low + high) / 2;
    (clip.speed_progress(middle) < wanted ? low : high) = middle;
  }
  return start + (low + high) / 2 * length;
}

}  // namespace

std::vector<TimelineWord> clip_words(const Clip& clip, const Transcript& transcript) {
  std::vector<TimelineWord> out;
  const auto* media = clip.content.media();
  if (media == nullptr) return out;
  const Rational rate = clip.timeline.start.rate;
  const double start = ticks_to_seconds(clip.timeline.start.value, rate);
  const double end = ticks_to_seconds(clip.timeline.end_value(), rate);
  // Under a ramp the mapping holds a source time outside the clip's range at
  // its nearest end, so a word the clip does not play would be said there
  // in no time (every word of the file, at the ends of a piece of it): the
  // word's middle must lie in the range the clip plays.
  const TimeRange& src = media->source;
  const double source_from = ticks_to_seconds(src.start.value, src.start.rate);
  const double source_to = source_from + ticks_to_seconds(src.duration.value, src.start.rate);
  for (const TranscriptWord& word : transcript.words) {
    const double source_middle = static_cast<double>(word.start_us + word.end_us) / 2e6;
    if (!clip.has_no_ramp() && (source_middle < source_from || source_middle >= source_to))
      continue;
    double a = timeline_second(clip, *media, static_cast<double>(word.start_us) / 1e6);
    double b = timeline_second(clip, *media, static_cast<double>(word.end_us) / 1e6);
    if (b < a) std::swap(a, b);
    const double middle = (a + b) / 2;
    if (middle < start || middle >= end) continue;
    out.push_back({word.text, std::max(a, start), std::min(b, end)});
  }
  std::sort(out.begin(), out.end(), [](const TimelineWord& x, const TimelineWord& y) { return x.start < y.start; });
  return out;
}

SoundsHeard::SoundsHeard(const Project& project) : project_(&project) {
  for (const auto& [id, track] : project.timeline.tracks) {
    if (track.kind != TrackKind::Audio) continue;
    for (const auto& [clip_id, clip] : track.clips) {
      if (clip.link) links_on_audio_.insert(*clip.link);
    }
  }
}

bool SoundsHeard::operator()(const Clip& clip) const {
  const auto source = heard_source(*project_, clip);
  const MediaSource* media = source ? project_->media(source->media) : nullptr;
  if (media == nullptr || !media->has_audio) return false;
  // As Timeline::clip_audio_active tells it.
  const auto track_id = project_->timeline.track_of_clip(clip.id);
  const Track* track = track_id ? project_->timeline.track(*track_id) : nullptr;
  if (track == nullptr) return false;
  if (track->kind == TrackKind::Audio) return true;
  return track->kind == TrackKind::Video && !clip.audio_detached &&
         !(clip.link && links_on_audio_.contains(*clip.link));
}

std::vector<TimelineWord> timeline_words(const Project& project, const std::vector<ClipId>& clips,
                                         bool* transcribed) {
  const Timeline& timeline = project.timeline;
  // The clips asked for with their linked partners; every clip when none.
  std::set<ClipId> wanted(clips.begin(), clips.end());
  std::set<std::uint64_t> links;
  for (const ClipId id : clips) {
    if (const Clip* c = timeline.clip(id); c != nullptr && c->link) links.insert(*c->link);
  }
  if (transcribed != nullptr) *transcribed = false;
  const auto say = [&](const Clip& clip) {
    std::vector<TimelineWord> out;
    if (!clips.empty() && !wanted.contains(clip.id) && !(clip.link && links.contains(*clip.link)))
      return out;
    // A multicam clip says the words of the angle it is heard from.
    const HeardClip as_heard(project, clip);
    const Transcript* transcript =
        project.media(as_heard.get()->content.media()->media)->analysis.transcript();
    if (transcript == nullptr) return out;
    if (transcribed != nullptr) *transcribed = true;
    return clip_words(*as_heard.get(), *transcript);
  };
  std::vector<TimelineWord> out;
  // A word lasts seconds, not a minute.
  for (auto& heard : words_heard<TimelineWord>(
           project, SoundsHeard(project), std::nullopt, say,
           [](const Clip&, const TimelineWord&) { return false; },
           [](const TimelineWord& w) {
             return std::pair{w.start, w.end};
           },
           60.0))
    out.push_back(std::move(heard.word));
  return out;
}

}  // namespace tarvane::models
