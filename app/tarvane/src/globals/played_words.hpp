#pragma once
// The words the timeline plays: for every media clip whose file has a
// transcript, the words of the parts of the file it shows, each at the
// timeline frames where it is heard (cuts, speed, ramps and reverse
// included), in the order they play; and the main lane's clips in timeline
// order. What the transcript panel lists, built from the project each
// projection carries.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "tarvane/models/project.hpp"

namespace tarvane::globals {

struct PlayedWord {
  QString text;
  std::int64_t start = 0;  // timeline frames [start, end)
  std::int64_t end = 0;
};

struct ClipWords {
  QString media;  // the media item's id
  std::vector<PlayedWord> words;  // in timeline order
};

struct PlayedWords {
  // By clip id: every media clip whose file has a transcript (an empty list
  // for a clip that shows none of its words).
  std::map<QString, ClipWords> clips;
  // The main lane's media clips, earliest first.
  QStringList main_lane;
  // The media clips whose file has sound and no transcript: their media
  // item's id by clip id.
  std::map<QString, QString> untranscribed;
  // The timeline's frame rate.
  std::int64_t fps_num = 0;
  std::int64_t fps_den = 1;
};

// The played words of the clips of one projection, carried to the next so
// that a clip and transcript that did not change are not placed again.
class PlayedWordsCache {
 public:
  [[nodiscard]] PlayedWords build(const models::Project& project);

 private:
  struct Entry {
    std::shared_ptr<const models::Clip> clip;
    models::AnalysisRef analysis;  // the file's, as it was placed with
    ClipWords words;
  };
  std::unordered_map<std::uint64_t, Entry> entries_;  // by clip id
};

// The words of `transcript` that `clip` shows, at their timeline frames.
[[nodiscard]] std::vector<PlayedWord> words_played(const models::Clip& clip, const models::Transcript& transcript);

}  // namespace tarvane::globals
