// TranscriptPanel: the words of the selected clip or the main lane, their selection, search and cut.

#include "globals/transcript_panel.hpp"

#include <QHash>
#include <algorithm>
#include <utility>

#include "globals/editor_state.hpp"
#include "globals/timeline_state.hpp"

namespace tarvane::globals {
namespace {

// Case and punctuation left out, so "Launch," finds "launch".
QString folded(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text.toCaseFolded()) {
    if (c.isLetterOrNumber()) out += c;
  }
  return out;
}

bool ends_sentence(const QString& text) {
  return text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('?')) || text.endsWith(QLatin1Char('!'));
}

QString minutes_text(std::int64_t frame, std::int64_t num, std::int64_t den) {
  const std::int64_t seconds = num > 0 ? frame * den / num : 0;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

TranscriptPanel::TranscriptPanel(TimelineState& timeline, EditorState& editor, QObject* parent)
    : GlobalBase(parent), timeline_(timeline), editor_(editor) {
  connect(&timeline_, &TimelineState::selected_clipChanged, this, &TranscriptPanel::rebuild);
  connect(&timeline_, &TimelineState::playheadChanged, this, &TranscriptPanel::follow_playhead);
  // A search belongs to the project it was typed in.
  connect(&editor_, &EditorState::session_generationChanged, this, [this] { find({}); });
}

void TranscriptPanel::set_played(PlayedWords played) {
  waiting_played_ = {};
  played_ = std::move(played);
  rebuild();
}

void TranscriptPanel::set_played_source(std::function<PlayedWords()> make) {
  if (shown_) {
    set_played(make());
    return;
  }
  waiting_played_ = std::move(make);
  stale_ = true;
}

void TranscriptPanel::set_shown(bool shown) {
  shown_ = shown;
  if (!shown_) return;
  if (auto make = std::exchange(waiting_played_, {})) {
    set_played(make());
  } else if (stale_) {
    rebuild();
  }
}

void TranscriptPanel::tv_set_played(const QVariantMap& clips, const QStringList& main_lane,
                                    const QVariantMap& untranscribed, int fps_num, int fps_den) {
  // One track: the clips given, the main lane among them.
  auto track = std::make_shared<TrackWords>();
  for (auto it = clips.begin(); it != clips.end(); ++it) {
    const QVariantMap clip = it.value().toMap();
    ClipWords words{clip.value(QStringLiteral("media")).toString(), {}};
    for (const QVariant& w : clip.value(QStringLiteral("words")).toList()) {
      const QVariantList parts = w.toList();
      if (parts.size() != 3) continue;
      words.words.push_back({parts[0].toString(), parts[1].toLongLong(), parts[2].toLongLong()});
    }
    track->clips.emplace(it.key().toULongLong(), std::move(words));
  }
  for (auto it = untranscribed.begin(); it != untranscribed.end(); ++it)
    track->untranscribed.emplace_back(it.key().toULongLong(), it.value().toString());
  track->sort_untranscribed();
  for (const QString& id : main_lane) {
    track->in_order.push_back(id.toULongLong());
    if (const QString* media = track->untranscribed_media_of(id.toULongLong());
        media != nullptr && !track->untranscribed_media.contains(*media))
      track->untranscribed_media.push_back(*media);
  }
  // The lane's words: those of its clips one after another.
  auto lane = std::make_shared<LaneWords>();
  lane->untranscribed_media = track->untranscribed_media;
  for (const std::uint64_t id : track->in_order) {
    lane->clips.push_back(id);
    const auto it = track->clips.find(id);
    if (it == track->clips.end()) continue;
    lane->transcribed = true;
    for (const PlayedWord& w : it->second.words) lane->words.push_back({w, id, it->second.media});
  }
  PlayedWords played;
  played.tracks.push_back(track);
  played.main_lane = track;
  played.lane = lane;
  played.fps_num = fps_num;
  played.fps_den = fps_den;
  set_played(std::move(played));
}

void TranscriptPanel::rebuild() {
  const QString selected = timeline_.selected_clip();
  const bool clip = !selected.isEmpty();
  // What the panel will show, told while it is hidden too.
  set_source(clip ? QStringLiteral("clip") : QStringLiteral("main_lane"));
  if (!shown_) {
    stale_ = true;
    return;
  }
  stale_ = false;
  std::vector<Word> words;
  std::vector<QString> clips;
  bool transcribed = false;
  QStringList untranscribed;
  const auto add_word = [&](const QString& id, const PlayedWord& w, const QString& media) {
    // A word cut where the clip before ends, heard on from there in this
    // clip of the same file, is one word.
    if (!words.empty() && words.back().clip != id && words.back().rest_clip.isEmpty() &&
        words.back().media == media && words.back().end == w.start && words.back().text == w.text) {
      words.back().rest_clip = id;
      words.back().cut = w.start;
      words.back().end = w.end;
      return;
    }
    words.push_back({w.text, folded(w.text), id, w.start, w.end, 0, {}, 0, media});
  };
  const auto add = [&](const QString& id, const ClipWords& played) {
    transcribed = true;
    for (const PlayedWord& w : played.words) add_word(id, w, played.media);
  };
  if (clip) {
    // The selected clip's take: the pieces a cut of its words left show on
    // together, so the words after a cut stay in view.
    if (const QString* media = played_.untranscribed_media_of(selected)) untranscribed.push_back(*media);
    for (const QString& id : played_.take_of(selected)) {
      clips.push_back(id);
      if (const ClipWords* played = played_.words_of(id)) add(id, *played);
    }
  } else if (const LaneWords* lane = played_.lane.get()) {
    untranscribed = lane->untranscribed_media;
    // A timeline without transcripts has no clip to look at.
    if (lane->transcribed) {
      transcribed = true;
      for (const std::uint64_t id : lane->clips) clips.push_back(QString::number(id));
      for (const LaneWords::Word& w : lane->words)
        add_word(QString::number(w.clip), w.word, w.media);
    }
  }
  set_transcribed(transcribed);
  set_untranscribed(untranscribed);
  clips_ = std::move(clips);
  if (words == words_) {
    follow_playhead();
    return;
  }
  words_ = std::move(words);
  anchor_ = -1;
  select(-1, -1);

  // Paragraphs: a new one at each clip of another file, after a pause of a
  // second or more, and after a sentence (or, without one, 60 words) once 40
  // are in. The pieces of one take that cuts of words or pauses left run on
  // in one paragraph, as they are heard.
  const std::int64_t pause = played_.fps_den > 0 ? std::max<std::int64_t>(1, played_.fps_num / played_.fps_den) : 1;
  QStringList ids;
  std::vector<int> firsts;
  for (int i = 0; i < static_cast<int>(words_.size()); ++i) {
    const Word& w = words_[static_cast<std::size_t>(i)];
    bool fresh = i == 0;
    if (!fresh) {
      const Word& before = words_[static_cast<std::size_t>(i - 1)];
      const int length = i - firsts.back();
      fresh = before.media != w.media || w.start - before.end >= pause ||
              (length >= 40 && ends_sentence(before.text)) || length >= 60;
    }
    if (fresh) {
      firsts.push_back(i);
      ids.push_back(w.clip + QLatin1Char('/') + QString::number(w.start));
    }
    words_[static_cast<std::size_t>(i)].paragraph = static_cast<int>(firsts.size()) - 1;
  }
  paragraphs()->assign(
      ids,
      [&](qsizetype p) {
        const int first = firsts[static_cast<std::size_t>(p)];
        const int end = p + 1 < static_cast<qsizetype>(firsts.size()) ? firsts[static_cast<std::size_t>(p + 1)]
                                                                      : static_cast<int>(words_.size());
        QVariantList list;
        list.reserve(end - first);
        for (int i = first; i < end; ++i)
          list.push_back(QVariantMap{{QStringLiteral("i"), i}, {QStringLiteral("t"), words_[static_cast<std::size_t>(i)].text}});
        return QVariant(QVariantMap{{QStringLiteral("id"), ids[p]},
                                    {QStringLiteral("first"), first},
                                    {QStringLiteral("time"), minutes_text(words_[static_cast<std::size_t>(first)].start,
                                                                          played_.fps_num, played_.fps_den)},
                                    {QStringLiteral("words"), list}});
      },
      [](qsizetype, qsizetype) { return true; });
  set_word_count(static_cast<int>(words_.size()));
  search();
  follow_playhead();
}

int TranscriptPanel::word_at(int frame) const {
  const auto after = std::upper_bound(words_.begin(), words_.end(), static_cast<std::int64_t>(frame),
                                      [](std::int64_t f, const Word& w) { return f < w.start; });
  if (after == words_.begin()) return -1;
  const auto at = after - 1;
  return frame < at->end ? static_cast<int>(at - words_.begin()) : -1;
}

int TranscriptPanel::start_of(int index) const {
  if (index < 0 || index >= static_cast<int>(words_.size())) return -1;
  return static_cast<int>(words_[static_cast<std::size_t>(index)].start);
}

int TranscriptPanel::end_of(int index) const {
  if (index < 0 || index >= static_cast<int>(words_.size())) return -1;
  return static_cast<int>(words_[static_cast<std::size_t>(index)].end);
}

int TranscriptPanel::paragraph_of(int index) const {
  if (index < 0 || index >= static_cast<int>(words_.size())) return -1;
  return words_[static_cast<std::size_t>(index)].paragraph;
}

void TranscriptPanel::follow_playhead() { set_current(word_at(timeline_.playhead())); }

void TranscriptPanel::select(int first, int last) {
  set_selection_first(first);
  set_selection_last(last);
}

void TranscriptPanel::press(int index, bool extend) {
  if (index < 0 || index >= static_cast<int>(words_.size())) return;
  if (extend && anchor_ >= 0) {
    drag_to(index);
    return;
  }
  anchor_ = index;
  select(index, index);
  timeline_.set_playhead(start_of(index));
  emit went_to_word();
}

void TranscriptPanel::drag_to(int index) {
  if (anchor_ < 0 || index < 0 || index >= static_cast<int>(words_.size())) return;
  select(std::min(anchor_, index), std::max(anchor_, index));
}

void TranscriptPanel::clear_selection() {
  anchor_ = -1;
  select(-1, -1);
}

bool TranscriptPanel::delete_selection() {
  const int first = selection_first();
  const int last = selection_last();
  if (first < 0 || last < first || last >= static_cast<int>(words_.size())) return false;
  // One span of the timeline, from the first word's start to the last's end:
  // the pauses between the words go too, where a split or a cut left them in
  // other clips.
  const Word& from = words_[static_cast<std::size_t>(first)];
  const Word& to = words_[static_cast<std::size_t>(last)];
  std::int64_t start = from.start;
  std::int64_t end = to.end;
  // A word that stays keeps a frame it shares with a cut one (words spoken
  // without a pause between them): the cut takes none of what is kept.
  if (first > 0) start = std::max(start, words_[static_cast<std::size_t>(first - 1)].end);
  if (last + 1 < static_cast<int>(words_.size()))
    end = std::min(end, words_[static_cast<std::size_t>(last + 1)].start);
  if (end <= start) return false;
  // The span goes to every clip of the source from the first that says a
  // selected word to the last (the one a cut through a word goes on in),
  // pieces that say nothing among them; each loses the part of it that lies
  // in it. The clips are in timeline order, and the words of a sound heard
  // before or after its picture in another clip's time.
  QHash<QString, qsizetype> at;
  for (qsizetype i = 0; i < static_cast<qsizetype>(clips_.size()); ++i)
    at.insert(clips_[static_cast<std::size_t>(i)], i);
  qsizetype low = static_cast<qsizetype>(clips_.size());
  qsizetype high = -1;
  for (int i = first; i <= last; ++i) {
    const Word& w = words_[static_cast<std::size_t>(i)];
    for (const QString* clip : {&w.clip, &w.rest_clip}) {
      if (const auto it = at.constFind(*clip); it != at.constEnd()) {
        low = std::min(low, *it);
        high = std::max(high, *it);
      }
    }
  }
  QVariantList spans;
  for (qsizetype i = low; i <= high; ++i) {
    spans.push_back(QVariantMap{{QStringLiteral("clip_id"), clips_[static_cast<std::size_t>(i)]},
                                {QStringLiteral("start"), static_cast<int>(start)},
                                {QStringLiteral("end"), static_cast<int>(end)}});
  }
  if (spans.isEmpty()) return false;
  clear_selection();
  // Cut from a selected clip's words, what is left of its take stays selected.
  QStringList reselect;
  if (source() == QStringLiteral("clip")) {
    for (const QString& id : played_.take_of(timeline_.selected_clip())) reselect.push_back(id);
  }
  editor_.remove_clip_spans(spans, reselect);
  return true;
}

void TranscriptPanel::find(const QString& text) {
  set_query(text);
  set_match_index(-1);
  search();
}

void TranscriptPanel::search() {
  std::vector<QString> tokens;
  for (const QString& part : query().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString f = folded(part);
    if (!f.isEmpty()) tokens.push_back(f);
  }
  match_starts_.clear();
  matched_.assign(words_.size(), false);
  match_length_ = static_cast<int>(tokens.size());
  if (!tokens.empty()) {
    for (std::size_t i = 0; i + tokens.size() <= words_.size(); ++i) {
      bool all = true;
      for (std::size_t k = 0; k < tokens.size() && all; ++k) {
        const QString& w = words_[i + k].folded;
        // A phrase's inner words are whole; its ends may be parts.
        const bool inner_first = tokens.size() > 1 && k == 0;
        const bool inner_last = tokens.size() > 1 && k + 1 == tokens.size();
        all = tokens.size() == 1 ? w.contains(tokens[k])
              : inner_first      ? w.endsWith(tokens[k])
              : inner_last       ? w.startsWith(tokens[k])
                                 : w == tokens[k];
      }
      if (!all) continue;
      match_starts_.push_back(static_cast<int>(i));
      for (std::size_t k = 0; k < tokens.size(); ++k) matched_[i + k] = true;
    }
  }
  set_match_count(static_cast<int>(match_starts_.size()));
  if (match_index() >= match_count()) set_match_index(-1);
  set_match_revision(match_revision() + 1);
}

void TranscriptPanel::go_to_match(int match) {
  set_match_index(match);
  const int first = match_starts_[static_cast<std::size_t>(match)];
  anchor_ = first;
  select(first, first + match_length_ - 1);
  timeline_.set_playhead(start_of(first));
  emit went_to_word();
  emit went_to_match();
}

void TranscriptPanel::find_next() {
  if (match_starts_.empty()) return;
  go_to_match((match_index() + 1) % match_count());
}

void TranscriptPanel::find_previous() {
  if (match_starts_.empty()) return;
  go_to_match(match_index() <= 0 ? match_count() - 1 : match_index() - 1);
}

bool TranscriptPanel::is_match(int index, int revision) const {
  (void)revision;
  return index >= 0 && index < static_cast<int>(matched_.size()) && matched_[static_cast<std::size_t>(index)];
}

}  // namespace tarvane::globals
