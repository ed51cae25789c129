#pragma once
// The words the timeline plays: for every media clip heard saying words
// (its own sound, a multicam clip's from the angle it is heard from, or that
// of the clips linked with it whose sound plays, as captions count them),
// the words of the parts of those files it plays, each at the
// timeline frames where it is heard (cuts, speed, ramps and reverse
// included), in the order they play; the main lane's clips in timeline
// order; and every word heard on the timeline, once. What the transcript
// panel lists, built from the project each projection carries.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tarvane/models/project.hpp"

namespace tarvane::globals {

struct PlayedWord {
  QString text;
  // Timeline frames [start, end): from the frame its first sound is heard
  // in (one it begins inside too) to the last showing it.
  std::int64_t start = 0;
  std::int64_t end = 0;
};

struct ClipWords {
  QString media;  // the media item's id
  std::vector<PlayedWord> words;  // in timeline order
};

// What one track plays, built again only when its clips or what the pool
// knows of their files changed (a track without transcripts, only when its
// clips or their files or their order did; one with linked clips, when any
// track's clips did).
struct TrackWords {
  // The track's media clips whose file is in the pool, earliest first.
  std::vector<std::uint64_t> in_order;
  // For each clip of `in_order` whose file has a transcript, whether it goes
  // on with the take of the clip before: the same file heard forwards from
  // where that one's part of it ends, right after it on the track (the
  // pieces a cut of words or of pauses leaves). Empty: every clip a take.
  std::vector<bool> continues_take;
  // By clip id: each of those heard from a file with a transcript (an
  // empty list for a clip that plays none of its words).
  std::unordered_map<std::uint64_t, ClipWords> clips;
  // Each of those heard from a file without a transcript, with its media
  // item's id, by clip id ascending (one list: a long track's clips are
  // thousands, each made and freed with its track's words); and those media
  // items once each, in the order of their first clip.
  std::vector<std::pair<std::uint64_t, QString>> untranscribed;
  QStringList untranscribed_media;

  // The media item of clip `clip`, when it is one of `untranscribed`.
  [[nodiscard]] const QString* untranscribed_media_of(std::uint64_t clip) const;
  // Puts `untranscribed` in clip id order, once it is written.
  void sort_untranscribed();
};

// What the transcript panel lists with no clip selected: every word heard
// on the timeline, in time order, once (models::words_heard, as captions
// made from speech count them), each under the main lane's clip that plays
// it or shows the sound linked with it that plays it, else under the clip
// that plays it (a sound heard before or after its picture, one linked with
// no clip of the lane).
struct LaneWords {
  struct Word {
    PlayedWord word;
    std::uint64_t clip = 0;  // the clip it is listed under
    QString media;           // the media item heard saying it
  };
  std::vector<Word> words;
  // The main lane's media clips and the other clips words are listed under,
  // by start (the lane's first where two start together).
  std::vector<std::uint64_t> clips;
  // Some clip heard has a transcript.
  bool transcribed = false;
  // The media items of the clips heard without a transcript, once each, in
  // the order of their first clip's start.
  QStringList untranscribed_media;
};

struct PlayedWords {
  // Every track's; a track that did not change since the last projection
  // shares the last one's.
  std::vector<std::shared_ptr<const TrackWords>> tracks;
  // The main lane's (null without one).
  std::shared_ptr<const TrackWords> main_lane;
  // The timeline's, as the panel lists them (never null once built).
  std::shared_ptr<const LaneWords> lane;
  // The timeline's frame rate.
  std::int64_t fps_num = 0;
  std::int64_t fps_den = 1;

  // The words of clip `id`, when its file has a transcript.
  [[nodiscard]] const ClipWords* words_of(const QString& id) const;
  // The clips of clip `id`'s take (TrackWords::continues_take) in timeline
  // order, `id` among them; `id` alone when it is no clip of the tracks.
  [[nodiscard]] std::vector<QString> take_of(const QString& id) const;
  // The media item of clip `id`, when its file has sound and no transcript.
  [[nodiscard]] const QString* untranscribed_media_of(const QString& id) const;
};

// The played words of the clips of one projection, carried to the next so
// that a track whose clips did not change is not read again, and a clip and
// transcript that did not change are not placed again.
class PlayedWordsCache {
 public:
  // A track's clips in timeline order (Track::clips_sorted), when whoever
  // asks has them already for this project; null when not.
  using SortedClips = std::function<const std::vector<const models::Clip*>*(const models::Track&)>;
  // `sorted`, when given, saves a changed track's sort: the projection
  // that comes with each project has sorted its changed tracks already.
  [[nodiscard]] PlayedWords build(std::shared_ptr<const models::Project> project,
                                  const SortedClips& sorted = {});

 private:
  struct Entry {
    std::shared_ptr<const models::Clip> clip;
    models::AnalysisRef analysis;  // the file's, as it was placed with
    ClipWords words;
  };
  struct TrackMemo {
    std::shared_ptr<const TrackWords> words;
    std::unordered_map<std::uint64_t, Entry> entries;  // by clip id
    // The media item of each clip of words->in_order, and whether its sound is heard.
    std::vector<std::pair<std::uint64_t, bool>> files;
    // Some clip of the track is linked: its words are heard through other tracks.
    bool linked = false;
  };
  // What of a pool item the words read.
  struct PoolItem {
    std::uint64_t media;
    const void* analysis;
    bool has_audio;
    friend bool operator==(const PoolItem&, const PoolItem&) = default;
  };
  // The project of the last build, which keeps its tracks' clip stores
  // alive, so that a store met again is the same one unchanged.
  std::shared_ptr<const models::Project> last_;
  std::vector<PoolItem> pool_;
  std::unordered_map<std::uint64_t, TrackMemo> tracks_;  // by track id
  std::shared_ptr<const LaneWords> lane_;
  std::optional<models::TrackId> lane_track_;  // the main lane lane_ was read beside
};

// The words of `transcript` that `clip` shows, at their timeline frames.
[[nodiscard]] std::vector<PlayedWord> words_played(const models::Clip& clip, const models::Transcript& transcript);

}  // namespace tarvane::globals
