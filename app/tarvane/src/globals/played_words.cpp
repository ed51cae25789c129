// PlayedWords: each transcribed clip's words at the timeline frames where they are heard.

#include "globals/played_words.hpp"

#include <algorithm>

#include "tarvane/models/clip_source_times.hpp"

namespace tarvane::globals {

std::vector<PlayedWord> words_played(const models::Clip& clip, const models::Transcript& transcript) {
  std::vector<PlayedWord> out;
  const std::int64_t first = clip.timeline.start.value;
  const std::int64_t last = clip.timeline.end_value() - 1;
  if (last < first) return out;
  const auto a = models::source_us_at(clip, first);
  const auto b = models::source_us_at(clip, last);
  if (!a || !b) return out;
  // The source time moves one way through the clip, so only the words that
  // overlap the span between its two ends can be heard; a tick shows at
  // most one frame's time past them.
  const std::int64_t low = std::min(*a, *b);
  const std::int64_t high = std::max(*a, *b);
  const auto& words = transcript.words;
  // Words are in time order and do not overlap much: start from the first
  // whose end reaches the span.
  auto it = std::partition_point(words.begin(), words.end(),
                                 [&](const models::TranscriptWord& w) { return w.end_us <= low; });
  for (; it != words.end() && it->start_us <= high; ++it) {
    const auto span = models::ticks_showing(clip, it->start_us, std::max(it->end_us, it->start_us + 1));
    if (!span) continue;
    out.push_back({QString::fromStdString(it->text), span->start, span->end});
  }
  if (clip.reversed) std::reverse(out.begin(), out.end());
  return out;
}

PlayedWords PlayedWordsCache::build(const models::Project& project) {
  PlayedWords out;
  out.fps_num = project.timeline.frame_rate.num;
  out.fps_den = project.timeline.frame_rate.den;
  std::unordered_map<std::uint64_t, Entry> kept;
  const models::Timeline& tl = project.timeline;
  const auto lane = tl.main_lane();
  for (const auto& [track_id, track] : tl.tracks) {
    const bool on_lane = lane && *lane == track_id;
    for (const models::Clip* clip : track.clips_sorted()) {
      const auto* media = clip->content.media();
      if (media == nullptr) continue;
      const QString id = QString::number(clip->id.value);
      const auto source = project.media_pool.find(media->media);
      if (source == project.media_pool.end()) continue;
      if (on_lane) out.main_lane.push_back(id);
      const models::Transcript* transcript = source->second.analysis.transcript();
      if (transcript == nullptr) {
        if (source->second.has_audio) out.untranscribed.emplace(id, QString::number(media->media.value));
        continue;
      }
      Entry entry;
      if (auto held = entries_.find(clip->id.value); held != entries_.end() &&
                                                     held->second.analysis.get() == source->second.analysis.get() &&
                                                     (held->second.clip.get() == clip || *held->second.clip == *clip)) {
        entry = std::move(held->second);
      } else {
        std::shared_ptr<const models::Clip> shared = track.clips.share(clip->id);
        entry.clip = shared != nullptr && shared.get() == clip ? shared : std::make_shared<const models::Clip>(*clip);
        entry.analysis = source->second.analysis;
        entry.words = {QString::number(media->media.value), words_played(*clip, *transcript)};
      }
      out.clips.emplace(id, entry.words);
      kept.emplace(clip->id.value, std::move(entry));
    }
  }
  entries_ = std::move(kept);
  return out;
}

}  // namespace tarvane::globals
