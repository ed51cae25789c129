#pragma once
// The words a clip plays, at the times they are heard on the timeline.
//
// A transcript counts its words in the file's own time; a clip shows a
// range of the file at a speed (a ramp, reversed), so the same word is heard
// elsewhere on the timeline, or not at all where the clip was cut. These
// functions map each word through the clip's range and speed.

#include <string>
#include <vector>
#include <utility>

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

// Whether `clip`'s sound is heard: the file it is heard from (HeardClip) has
// sound, and it plays (Timeline::clip_audio_active: not detached, nor given
// to a linked clip on an audio track).
[[nodiscard]] bool sound_heard(const Project& project, const Clip& clip);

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

// The words heard from `clips` (every clip of the timeline when empty), in
// timeline order, a multicam clip's from the angle it is heard from
// (HeardClip). Only clips whose sound is heard (sound_heard) count, and a
// clip's linked
// partners count with it; where two clips say the same thing at once (a
// picture and its sound, two cameras of one scene) a word is kept once: one
// whose middle lies inside a word already kept from another clip is dropped.
// `transcribed` is set to whether any such clip's file has a transcript.
[[nodiscard]] std::vector<TimelineWord> timeline_words(const Project& project, const std::vector<ClipId>& clips,
                                                       bool* transcribed = nullptr);

}  // namespace tarvane::models
