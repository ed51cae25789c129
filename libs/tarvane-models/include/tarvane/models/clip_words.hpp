#pragma once
// The words a clip plays, at the times they are heard on the timeline.
//
// A transcript counts its words in the file's own time; a clip shows a
// range of the file at a speed (a ramp, reversed), so the same word is heard
// elsewhere on the timeline, or not at all where the clip was cut. These
// functions map each word through the clip's range and speed.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tarvane/models/clip.hpp"
#include "tarvane/models/media_analysis.hpp"
#include "tarvane/models/project.hpp"

namespace tarvane::models {

// A word as heard on the timeline, in seconds.
struct TimelineWord {
  std::string text;
  double start = 0;  // start <= end
  double end = 0;
  friend bool operator==(const TimelineWord&, const TimelineWord&) = default;
};

// The words of `transcript` whose middle plays inside `clip`, in timeline
// order, each cut to the clip's span. None for a generated clip.
[[nodiscard]] std::vector<TimelineWord> clip_words(const Clip& clip, const Transcript& transcript);

// Whether a clip's sound is heard: the file it is heard from (HeardClip) has
// sound, and it plays (as Timeline::clip_audio_active tells: not detached, nor
// given to a linked clip on an audio track). The link groups with a clip on an
// audio track (whose pictures' own sound is not heard) are found in one walk,
// where clip_audio_active looks through every clip of the audio tracks for
// each linked picture. The project must outlive it, unchanged.
class SoundsHeard {
 public:
  explicit SoundsHeard(const Project& project);
  [[nodiscard]] bool operator()(const Clip& clip) const;

 private:
  const Project* project_;
  std::unordered_set<std::uint64_t> links_on_audio_;
};

// Of `said`, words sorted by start each with the clip saying it, the ones
// heard once: where two clips say the same at once (a picture and its sound,
// a camera's sound and a lavalier's) a word whose middle lies inside a word
// kept before it from another clip is dropped. Only the words kept lately
// can hold a word's middle: none lasts longer than `longest` (in the words'
// own unit). `word(s)` gives an element's start and end, `speaker(s)` its clip.
template <class Said, class Word, class Speaker>
[[nodiscard]] std::vector<const Said*> said_once(const std::vector<Said>& said, Word word,
                                                 Speaker speaker, double longest) {
  std::vector<const Said*> kept;
  for (const Said& s : said) {
    const auto [start, end] = word(s);
    const double middle = (static_cast<double>(start) + static_cast<double>(end)) / 2;
    bool again = false;
    for (auto k = kept.rbegin(); !again && k != kept.rend(); ++k) {
      const auto [kept_start, kept_end] = word(**k);
      if (static_cast<double>(kept_start) <= middle - longest) break;
      again = speaker(**k) != speaker(s) && static_cast<double>(kept_start) <= middle &&
              middle < static_cast<double>(kept_end);
    }
    if (!again) kept.push_back(&s);
  }
  return kept;
}

// A word heard on the timeline, the clip saying it, and the clip a list of
// the timeline's words shows it under.
template <class Word>
struct HeardWord {
  Word word;
  const Clip* said_by = nullptr;
  const Clip* listed_under = nullptr;
};

// Every word heard on the timeline, in time order, once: the words
// `say(clip)` gives for each clip whose sound is heard (`heard`), track by
// track in the timeline's order, a word said twice at once kept the first
// time (said_once, as timeline_words keeps them). A word is listed under the
// clip of `lane` saying it, or linked with the clip saying it and holding
// the word (`holds(lane_clip, word)`); else under the clip saying it: a
// sound heard before or after its picture (a J or L cut), or linked with no
// clip of the lane. `span(word)` gives a word's start and end, in the unit
// of `longest`, the longest a word lasts.
template <class Word, class Say, class Holds, class Span>
[[nodiscard]] std::vector<HeardWord<Word>> words_heard(const Project& project,
                                                       const SoundsHeard& heard,
                                                       std::optional<TrackId> lane, Say say,
                                                       Holds holds, Span span, double longest) {
  const Timeline& timeline = project.timeline;
  // The lane's clips of each link group, found in one walk of the lane.
  std::unordered_map<std::uint64_t, std::vector<const Clip*>> pictures;
  if (const Track* track = lane ? timeline.track(*lane) : nullptr) {
    for (const auto& [id, clip] : track->clips) {
      if (clip.link) pictures[*clip.link].push_back(&clip);
    }
  }
  std::vector<HeardWord<Word>> said;
  for (const TrackId track_id : timeline.order) {
    const Track* track = timeline.track(track_id);
    if (track == nullptr) continue;
    const bool on_lane = lane && *lane == track_id;
    for (const auto& [id, clip] : track->clips) {
      if (!heard(clip)) continue;
      const std::vector<const Clip*>* linked = nullptr;
      if (!on_lane && clip.link) {
        const auto found = pictures.find(*clip.link);
        if (found != pictures.end()) linked = &found->second;
      }
      for (Word& word : say(clip)) {
        const Clip* under = &clip;
        if (linked != nullptr) {
          const auto holding = std::ranges::find_if(
              *linked, [&](const Clip* picture) { return holds(*picture, word); });
          if (holding != linked->end()) under = *holding;
        }
        said.push_back({std::move(word), &clip, under});
      }
    }
  }
  std::ranges::stable_sort(said, {}, [&](const HeardWord<Word>& w) { return span(w.word).first; });
  std::vector<HeardWord<Word>> out;
  for (const HeardWord<Word>* w : said_once(
           said, [&](const HeardWord<Word>& x) { return span(x.word); },
           [](const HeardWord<Word>& x) { return x.said_by; }, longest))
    out.push_back(*w);
  return out;
}

// The words heard from `clips` (every clip of the timeline when empty), in
// timeline order, a multicam clip's from the angle it is heard from
// (HeardClip). Only clips whose sound is heard (SoundsHeard) count, and a
// clip's linked
// partners count with it; where two clips say the same thing at once (a
// picture and its sound, two cameras of one scene) a word is kept once: one
// whose middle lies inside a word already kept from another clip is dropped.
// `transcribed` is set to whether any such clip's file has a transcript.
[[nodiscard]] std::vector<TimelineWord> timeline_words(const Project& project, const std::vector<ClipId>& clips,
                                                       bool* transcribed = nullptr);

}  // namespace tarvane::models
