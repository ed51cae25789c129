// PlayedWords: each transcribed clip's words at the timeline frames where they are heard.

#include "globals/played_words.hpp"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "tarvane/models/clip_source_times.hpp"
#include "tarvane/models/clip_words.hpp"
#include "tarvane/models/multicam.hpp"

namespace tarvane::globals {

namespace {

// TrackWords::continues_take of `shown`, a track's media clips in timeline order.
std::vector<bool> takes_of(const models::Project& project,
                           const std::vector<const models::Clip*>& shown) {
  std::vector<bool> continues(shown.size(), false);
  for (std::size_t i = 1; i < shown.size(); ++i) {
    const models::Clip& before = *shown[i - 1];
    const models::Clip& clip = *shown[i];
    if (before.reversed || clip.reversed ||
        before.timeline.end_value() != clip.timeline.start.value)
      continue;
    // The times of the file each is heard from: the pieces of a multicam clip
    // cut between cameras show other files, at other times, from the one
    // they play the sound of.
    const models::HeardClip heard_before(project, before);
    const models::HeardClip heard(project, clip);
    if (heard_before.get() == nullptr || heard.get() == nullptr) continue;
    const auto* file_before = heard_before.get()->content.media();
    const auto* file = heard.get()->content.media();
    if (file_before == nullptr || file == nullptr || file_before->media != file->media) continue;
    const auto ended = models::source_us_at(*heard_before.get(), before.timeline.end_value() - 1);
    const auto starts = models::source_us_at(*heard.get(), clip.timeline.start.value);
    continues[i] = ended && starts && *starts > *ended;
  }
  return continues;
}

// The words `clip` is heard saying from `heard` (it and the clips linked with
// it whose sound is heard, models::SoundsHeard), in timeline order: a linked
// clip's only where they begin inside `clip`, so that the pieces of one
// sound beneath several pictures list each word once. Where two say the same
// at once (a camera's sound and a lavalier's), a word whose middle lies
// inside one kept from another clip is dropped (models::said_once, as
// models::timeline_words keeps them). `media` is the file of the first of them with a transcript;
// none when no file of them has one.
std::optional<ClipWords> heard_words(
    const models::Project& project, const models::Clip& clip,
    const std::vector<const models::Clip*>& heard,
    const std::function<const QString&(models::MediaId)>& media_id) {
  struct Said {
    PlayedWord word;
    std::size_t from;  // the index in `heard` of the clip saying it
  };
  std::vector<Said> said;
  std::optional<ClipWords> out;
  for (std::size_t i = 0; i < heard.size(); ++i) {
    const models::HeardClip as_heard(project, *heard[i]);
    const models::MediaId file = as_heard.get()->content.media()->media;
    const models::Transcript* transcript = project.media_pool.at(file).analysis.transcript();
    if (transcript == nullptr) continue;
    if (!out) out = ClipWords{media_id(file), {}};
    for (PlayedWord& w : words_played(*as_heard.get(), *transcript)) {
      if (heard[i] != &clip &&
          (w.start < clip.timeline.start.value || w.start >= clip.timeline.end_value()))
        continue;
      said.push_back({std::move(w), i});
    }
  }
  if (!out) return out;
  std::ranges::stable_sort(said, {}, [](const Said& s) { return s.word.start; });
  // A word lasts seconds, not a minute.
  const models::Rational rate = clip.timeline.start.rate;
  const double minute = 60.0 * rate.num / std::max<std::int32_t>(rate.den, 1);
  for (const Said* s : models::said_once(
           said, [](const Said& x) { return std::pair{x.word.start, x.word.end}; },
           [](const Said& x) { return x.from; }, minute))
    out->words.push_back(s->word);
  return out;
}

// LaneWords of `project`, whose tracks' words are `tracks` (by track id),
// its clips' sounds told heard by `sounds_heard`.
std::shared_ptr<const LaneWords> lane_words(
    const models::Project& project, const models::SoundsHeard& sounds_heard,
    std::optional<models::TrackId> lane,
    const std::unordered_map<std::uint64_t, std::shared_ptr<const TrackWords>>& tracks,
    const std::function<const QString&(models::MediaId)>& media_id) {
  auto out = std::make_shared<LaneWords>();
  struct Said {
    PlayedWord word;
    QString media;
  };
  std::vector<std::pair<std::int64_t, QString>> untranscribed;  // by start
  const auto say = [&](const models::Clip& clip) {
    std::vector<Said> said;
    const models::HeardClip as_heard(project, clip);
    const models::MediaId file = as_heard.get()->content.media()->media;
    const models::Transcript* transcript = project.media_pool.at(file).analysis.transcript();
    const QString& media = media_id(file);
    if (transcript == nullptr) {
      untranscribed.emplace_back(clip.timeline.start.value, media);
      return said;
    }
    out->transcribed = true;
    // An unlinked clip's words are its own, kept with its track's.
    const ClipWords* kept = nullptr;
    if (!clip.link) {
      const auto track = project.timeline.track_of_clip(clip.id);
      const auto held = track ? tracks.find(track->value) : tracks.end();
      if (held != tracks.end()) {
        const auto it = held->second->clips.find(clip.id.value);
        if (it != held->second->clips.end()) kept = &it->second;
      }
    }
    if (kept != nullptr) {
      for (const PlayedWord& w : kept->words) said.push_back({w, media});
    } else {
      for (PlayedWord& w : words_played(*as_heard.get(), *transcript))
        said.push_back({std::move(w), media});
    }
    return said;
  };
  const models::Rational rate = project.timeline.frame_rate;
  // A word lasts seconds, not a minute.
  const double minute = 60.0 * rate.num / std::max<std::int32_t>(rate.den, 1);
  const auto heard = models::words_heard<Said>(
      project, sounds_heard, lane, say,
      [](const models::Clip& picture, const Said& s) {
        return picture.timeline.start.value <= s.word.start &&
               s.word.start < picture.timeline.end_value();
      },
      [](const Said& s) {
        return std::pair{s.word.start, s.word.end};
      },
      minute);
  // The lane's media clips and the clips words are listed under beside it.
  struct Listed {
    std::int64_t start;
    bool beside;
    std::uint64_t clip;
  };
  std::vector<Listed> clips;
  std::unordered_set<std::uint64_t> beside;
  if (const auto held = lane ? tracks.find(lane->value) : tracks.end(); held != tracks.end()) {
    for (const std::uint64_t id : held->second->in_order) {
      if (const models::Clip* clip = project.clip(models::ClipId{id}))
        clips.push_back({clip->timeline.start.value, false, id});
    }
  }
  out->words.reserve(heard.size());
  for (const auto& h : heard) {
    out->words.push_back({h.word.word, h.listed_under->id.value, h.word.media});
    const auto track = project.timeline.track_of_clip(h.listed_under->id);
    if ((!lane || !track || *track != *lane) && beside.insert(h.listed_under->id.value).second)
      clips.push_back({h.listed_under->timeline.start.value, true, h.listed_under->id.value});
  }
  std::ranges::stable_sort(clips, {}, [](const Listed& c) { return std::pair{c.start, c.beside}; });
  out->clips.reserve(clips.size());
  for (const Listed& c : clips) out->clips.push_back(c.clip);
  std::ranges::stable_sort(untranscribed, {}, &std::pair<std::int64_t, QString>::first);
  for (const auto& [start, media] : untranscribed) {
    if (!out->untranscribed_media.contains(media)) out->untranscribed_media.push_back(media);
  }
  return out;
}

}  // namespace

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
    const std::int64_t end_us = std::max(it->end_us, it->start_us + 1);
    const auto span = models::ticks_showing(clip, it->start_us, end_us);
    if (!span) continue;
    // The frame before the first that shows the word plays the word's first
    // sound when the word begins inside it (backwards, its last): the word is
    // heard from that frame on, so that a cut of it leaves none of its sound.
    // The source times are to the microsecond; one apart is the same instant.
    std::int64_t from = span->start;
    if (from > first) {
      const std::int64_t at = models::source_us_at(clip, from).value_or(it->start_us);
      const std::int64_t inside = clip.reversed ? end_us - at : at - it->start_us;
      if (inside > 1) --from;
    }
    out.push_back({QString::fromStdString(it->text), from, span->end});
  }
  if (clip.reversed) std::reverse(out.begin(), out.end());
  return out;
}

const ClipWords* PlayedWords::words_of(const QString& id) const {
  bool number = false;
  const std::uint64_t clip = id.toULongLong(&number);
  if (!number) return nullptr;
  for (const auto& track : tracks) {
    if (const auto it = track->clips.find(clip); it != track->clips.end()) return &it->second;
  }
  return nullptr;
}

std::vector<QString> PlayedWords::take_of(const QString& id) const {
  bool number = false;
  const std::uint64_t clip = id.toULongLong(&number);
  if (!number) return {id};
  for (const auto& track : tracks) {
    if (!track->clips.contains(clip)) continue;
    const auto& order = track->in_order;
    const auto& continues = track->continues_take;
    const auto at = static_cast<std::size_t>(std::ranges::find(order, clip) - order.begin());
    if (at == order.size() || continues.size() != order.size()) return {id};
    std::size_t first = at;
    while (first > 0 && continues[first]) --first;
    std::size_t last = at;
    while (last + 1 < order.size() && continues[last + 1]) ++last;
    std::vector<QString> take;
    for (std::size_t i = first; i <= last; ++i) take.push_back(QString::number(order[i]));
    return take;
  }
  return {id};
}

const QString* PlayedWords::untranscribed_media_of(const QString& id) const {
  bool number = false;
  const std::uint64_t clip = id.toULongLong(&number);
  if (!number) return nullptr;
  for (const auto& track : tracks) {
    if (const QString* media = track->untranscribed_media_of(clip)) return media;
  }
  return nullptr;
}

const QString* TrackWords::untranscribed_media_of(std::uint64_t clip) const {
  const auto it =
      std::ranges::lower_bound(untranscribed, clip, {}, &std::pair<std::uint64_t, QString>::first);
  return it != untranscribed.end() && it->first == clip ? &it->second : nullptr;
}

void TrackWords::sort_untranscribed() {
  std::ranges::sort(untranscribed, {}, &std::pair<std::uint64_t, QString>::first);
}

namespace {

// Whether two tracks, both alive, hold the very same clip store.
bool same_clips(const models::Track& a, const models::Track& b) {
  if (a.clips.empty() || b.clips.empty()) return a.clips.empty() && b.clips.empty();
  return a.clips.shares_store_with(b.clips);
}

}  // namespace

PlayedWords PlayedWordsCache::build(std::shared_ptr<const models::Project> project, const SortedClips& sorted) {
  PlayedWords out;
  if (project == nullptr) return out;
  out.fps_num = project->timeline.frame_rate.num;
  out.fps_den = project->timeline.frame_rate.den;
  std::vector<PoolItem> pool;
  pool.reserve(project->media_pool.size());
  for (const auto& [id, media] : project->media_pool)
    pool.push_back({id.value, media.analysis.get(), media.has_audio});
  // What the pool knows of a file changed: every track reads it again.
  const bool pool_changed = pool != pool_;
  if (pool_changed) {
    tracks_.clear();
    pool_ = std::move(pool);
  }
  const models::Timeline& tl = project->timeline;
  const auto lane = tl.main_lane();
  // Whether any track's clips differ from the last build's: a track with
  // linked clips is heard through the other tracks too.
  const bool any_changed = [&] {
    if (last_ == nullptr || last_->timeline.tracks.size() != tl.tracks.size()) return true;
    for (const auto& [id, track] : tl.tracks) {
      const models::Track* before = last_->timeline.track(id);
      if (before == nullptr || !same_clips(*before, track)) return true;
    }
    return false;
  }();
  // Whose sound is heard, told from one walk of the sound tracks' clips
  // made once some clip asks (Timeline::clip_audio_active walks them for
  // each linked picture: a fully linked lane's squared).
  std::optional<models::SoundsHeard> sounds_heard;
  const auto heard_sound = [&](const models::Clip& clip) {
    if (!sounds_heard) sounds_heard.emplace(*project);
    return (*sounds_heard)(clip);
  };
  // The clips of each link group, gathered once a track with linked clips is read.
  std::unordered_map<std::uint64_t, std::vector<const models::Clip*>> groups;
  bool grouped = false;
  const auto group_of = [&](const models::Clip& clip) -> const std::vector<const models::Clip*>* {
    if (!clip.link) return nullptr;
    if (!grouped) {
      for (const auto& [id, track] : tl.tracks) {
        for (const auto& [clip_id, member] : track.clips) {
          if (member.link) groups[*member.link].push_back(&member);
        }
      }
      grouped = true;
    }
    const auto found = groups.find(*clip.link);
    return found != groups.end() ? &found->second : nullptr;
  };
  // Each media item's id as text, written once: a long track has many clips
  // of few files, and the copies share it.
  std::unordered_map<std::uint64_t, QString> media_ids;
  const auto media_id = [&media_ids](models::MediaId media) -> const QString& {
    auto [at, fresh] = media_ids.try_emplace(media.value);
    if (fresh) at->second = QString::number(media.value);
    return at->second;
  };
  std::unordered_map<std::uint64_t, TrackMemo> memos;
  for (const auto& [track_id, track] : tl.tracks) {
    TrackMemo memo;
    if (auto held = tracks_.find(track_id.value); held != tracks_.end()) memo = std::move(held->second);
    const models::Track* before = last_ != nullptr ? last_->timeline.track(track_id) : nullptr;
    if (memo.words == nullptr || before == nullptr || !same_clips(*before, track) ||
        (memo.linked && any_changed)) {
      std::vector<const models::Clip*> own_sort;
      const std::vector<const models::Clip*>* clips = sorted ? sorted(track) : nullptr;
      if (clips == nullptr) {
        own_sort = track.clips_sorted();
        clips = &own_sort;
      }
      // The pool item of a media clip, when the pool has it: a long track's
      // clips are of few files, most of them of the one before.
      const models::MediaSource* last_source = nullptr;
      models::MediaId last_media;
      const auto source_of = [&](const models::ClipSource::Media& media) -> const models::MediaSource* {
        if (last_source == nullptr || last_media != media.media) {
          const auto found = project->media_pool.find(media.media);
          if (found == project->media_pool.end()) return nullptr;
          last_source = &found->second;
          last_media = media.media;
        }
        return last_source;
      };
      // The range of the file a clip is heard from (a multicam clip's sound
      // angle), when it is a media clip whose file the pool has.
      const auto pooled =
          [&](const models::Clip& clip) -> std::optional<models::ClipSource::Media> {
        auto media = models::heard_source(*project, clip);
        if (!media || source_of(*media) == nullptr) return std::nullopt;
        return media;
      };
      // Without a transcript the words say only which clips of which files
      // play in which order: clips that only moved (a ripple, a trim) keep
      // them, told in one walk beside the order read last, without lists.
      // Linked clips are heard through others, and are read again.
      const auto kept_whole = [&] {
        if (memo.words == nullptr || !memo.entries.empty() || memo.linked) return false;
        const std::vector<std::uint64_t>& was = memo.words->in_order;
        std::size_t k = 0;
        for (const models::Clip* clip : *clips) {
          const auto media = pooled(*clip);
          if (!media) continue;
          if (clip->link || source_of(*media)->analysis.transcript() != nullptr ||
              k == was.size() || k == memo.files.size() || was[k] != clip->id.value ||
              memo.files[k] != std::pair{media->media.value, heard_sound(*clip)})
            return false;
          ++k;
        }
        return k == was.size();
      };
      if (!kept_whole()) {
        // The media clips whose file is in the pool, in order, and their files.
        std::vector<const models::Clip*> shown;
        std::vector<std::uint64_t> in_order;
        std::vector<std::pair<std::uint64_t, bool>> files;
        bool linked = false;
        shown.reserve(clips->size());
        in_order.reserve(clips->size());
        files.reserve(clips->size());
        for (const models::Clip* clip : *clips) {
          const auto media = pooled(*clip);
          if (!media) continue;
          shown.push_back(clip);
          in_order.push_back(clip->id.value);
          files.emplace_back(media->media.value, heard_sound(*clip));
          linked = linked || clip->link.has_value();
        }
        auto words = std::make_shared<TrackWords>();
        words->in_order = std::move(in_order);
        words->continues_take = takes_of(*project, shown);
        std::unordered_map<std::uint64_t, Entry> kept;
        std::unordered_set<std::uint64_t> listed;  // the untranscribed media items listed
        for (const models::Clip* clip : shown) {
          // The clips heard over it: itself when its sound plays, and the
          // clips linked with it whose sound does (a flattened multicam
          // clip's pictures are heard from their sounds beneath).
          std::vector<const models::Clip*> heard;
          if (heard_sound(*clip)) heard.push_back(clip);
          if (const auto* group = group_of(*clip)) {
            for (const models::Clip* other : *group) {
              if (other->id != clip->id && heard_sound(*other)) heard.push_back(other);
            }
          }
          // A file heard without a transcript is offered for transcribing.
          for (const models::Clip* h : heard) {
            const models::HeardClip as_heard(*project, *h);
            const models::MediaId file = as_heard.get()->content.media()->media;
            if (project->media_pool.at(file).analysis.transcript() != nullptr) continue;
            const QString& item = media_id(file);
            if (listed.insert(file.value).second) words->untranscribed_media.push_back(item);
            words->untranscribed.emplace_back(clip->id.value, item);
            break;
          }
          if (clip->link) {
            // Its words read other clips, which may have changed: read afresh.
            if (auto said = heard_words(*project, *clip, heard, media_id))
              words->clips.emplace(clip->id.value, std::move(*said));
            continue;
          }
          if (heard.empty()) continue;
          const models::HeardClip as_heard(*project, *clip);
          const auto* media = as_heard.get()->content.media();
          const models::MediaSource& source = project->media_pool.at(media->media);
          const models::Transcript* transcript = source.analysis.transcript();
          if (transcript == nullptr) continue;
          Entry entry;
          if (auto held = memo.entries.find(clip->id.value);
              held != memo.entries.end() && held->second.analysis.get() == source.analysis.get() &&
              (held->second.clip.get() == clip || *held->second.clip == *clip)) {
            entry = std::move(held->second);
          } else {
            std::shared_ptr<const models::Clip> shared = track.clips.share(clip->id);
            entry.clip = shared != nullptr && shared.get() == clip ? shared : std::make_shared<const models::Clip>(*clip);
            entry.analysis = source.analysis;
            entry.words = {media_id(media->media), words_played(*as_heard.get(), *transcript)};
          }
          words->clips.emplace(clip->id.value, entry.words);
          kept.emplace(clip->id.value, std::move(entry));
        }
        words->sort_untranscribed();
        memo.words = std::move(words);
        memo.entries = std::move(kept);
        memo.files = std::move(files);
        memo.linked = linked;
      }
    }
    out.tracks.push_back(memo.words);
    if (lane && *lane == track_id) out.main_lane = memo.words;
    memos.emplace(track_id.value, std::move(memo));
  }
  // The lane's words read every track: read again when any changed.
  if (lane_ == nullptr || pool_changed || any_changed || lane != lane_track_) {
    std::unordered_map<std::uint64_t, std::shared_ptr<const TrackWords>> words;
    for (const auto& [id, memo] : memos) words.emplace(id, memo.words);
    if (!sounds_heard) sounds_heard.emplace(*project);
    lane_ = lane_words(*project, *sounds_heard, lane, words, media_id);
    lane_track_ = lane;
  }
  out.lane = lane_;
  tracks_ = std::move(memos);
  last_ = std::move(project);
  return out;
}

}  // namespace tarvane::globals
