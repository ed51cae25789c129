#pragma once
// The transcript panel's words: those of the selected clip and the rest of
// its take (the pieces a cut of its words left beside it), or every word
// heard on the timeline when no clip is selected (LaneWords), each at the
// timeline frames where it is heard (played_words.hpp). Here are the word
// being heard, the words selected, the search, and the cut of the selected
// words, which goes to the preview worker as one ripple edit of the clips
// it runs over (EditorState.remove_clip_spans). The shell gives it the
// played words of each projection.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <vector>

#include "globals/global_base.hpp"
#include "globals/played_words.hpp"

namespace tarvane::globals {

class EditorState;
class TimelineState;

class TranscriptPanel final : public tarvane::globals::GlobalBase {
  Q_OBJECT
  // One row a paragraph: {id, first, time, words}; `first` is the index of
  // its first word among all the panel's words, `time` its start as
  // "m:ss", `words` its words as {i, t} (index and text). Paragraphs break
  // between clips, at a pause of a second or more, and after a sentence
  // once they are long. A word a cut between two clips of one file runs
  // through is one word, in the paragraph of the clip it begins in.
  TV_MODEL(paragraphs, QStringLiteral("id"), QStringLiteral("first"), QStringLiteral("time"), QStringLiteral("words"))
  // "clip" while a clip is selected, else "main_lane".
  TV_STATE(QString, source, QStringLiteral("main_lane"))
  TV_STATE(int, word_count, 0)
  // The source has a clip whose file is transcribed (one that shows no word,
  // too), so an empty panel means no speech there rather than no transcript.
  TV_STATE(bool, transcribed, false)
  // The media items of the source's clips with sound and no transcript,
  // once each, in timeline order.
  TV_STATE(QStringList, untranscribed, {})
  // The word being heard at the playhead; -1 in a pause or outside.
  TV_STATE(int, current, -1)
  // The words selected, first to last (both -1 when none).
  TV_STATE(int, selection_first, -1)
  TV_STATE(int, selection_last, -1)
  // The search: the words that match `query` (see `find`), and which
  // of the matches was last gone to (-1 before any).
  TV_STATE(QString, query, {})
  TV_STATE(int, match_count, 0)
  TV_STATE(int, match_index, -1)
  // Moves with every change of the matches, for `is_match` bindings.
  TV_STATE(int, match_revision, 0)
  // Whether the configuration names a speech server ([transcription]), and
  // why the file could not be read when it could not (empty otherwise).
  TV_STATE(bool, speech_server, true)
  TV_STATE(QString, speech_server_problem, {})

  // Asks the shell to look at the configuration again (speech_server).
  TV_CALLBACK(void, look_for_speech_server, (), ())

 public:
  TranscriptPanel(TimelineState& timeline, EditorState& editor, QObject* parent = nullptr);

  // The played words of a new projection (the shell's side).
  void set_played(PlayedWords played);
  // The same for a hidden panel, made by `make` once it is shown (the words
  // of a long project are thousands of clips' worth, and a project opened
  // shows its lanes sooner without them). The last one given is made.
  void set_played_source(std::function<PlayedWords()> make);
  [[nodiscard]] bool shown() const { return shown_; }
  // Whether the panel is on the screen, from its view: a hidden panel
  // follows no projection, selection or playhead until it is shown again.
  Q_INVOKABLE void set_shown(bool shown);

  // The word whose span holds timeline frame `frame`, or -1.
  Q_INVOKABLE int word_at(int frame) const;
  // The first frame of word `index` (-1 outside).
  Q_INVOKABLE int start_of(int index) const;
  // The frame after the last of word `index` (-1 outside).
  Q_INVOKABLE int end_of(int index) const;
  // The paragraph row that holds word `index` (-1 outside).
  Q_INVOKABLE int paragraph_of(int index) const;
  // A press on word `index`: with `extend`, the selection grows from its
  // anchor to it; without, the word alone is selected and the playhead
  // moves to its start.
  Q_INVOKABLE void press(int index, bool extend);
  // The pointer dragged over word `index`: the selection from the anchor to it.
  Q_INVOKABLE void drag_to(int index);
  Q_INVOKABLE void clear_selection();
  // Ripple-cuts the timeline from the first selected word's start to the
  // last's end out of every clip it runs over (their linked sound along), as
  // one undo step. False when nothing is selected.
  Q_INVOKABLE bool delete_selection();
  // The search: the words that hold each word of `text` in turn, ignoring
  // case and punctuation ("launch date" finds the two words together).
  Q_INVOKABLE void find(const QString& text);
  // Goes to the next or previous match: its words selected, the playhead at
  // its first.
  Q_INVOKABLE void find_next();
  Q_INVOKABLE void find_previous();
  // Whether word `index` is part of a match; `revision` is match_revision,
  // passed so that a binding asks again when the matches change.
  Q_INVOKABLE bool is_match(int index, int revision) const;

  // For the Quick Tests: played words as the shell would give them. `clips`
  // maps a clip id to {media, words: [[text, start, end], …]}; frames at
  // `fps_num`/`fps_den`.
  // `untranscribed` maps a clip id to its media id.
  Q_INVOKABLE void tv_set_played(const QVariantMap& clips, const QStringList& main_lane,
                                 const QVariantMap& untranscribed, int fps_num, int fps_den);

 signals:
  // The playhead went to a word (a press, a match gone to): the lanes
  // scroll to show it (EditorCommands).
  void went_to_word();
  // A match was gone to, its words selected: the panel scrolls to show it,
  // the same match again too (the only one, once scrolled away from).
  void went_to_match();

 private:
  struct Word {
    QString text;
    QString folded;  // lower case, without punctuation
    QString clip;
    std::int64_t start = 0;
    std::int64_t end = 0;
    int paragraph = 0;
    // A word a cut runs through (a split, a cut to another camera), heard
    // on from frame `cut` in the next clip `rest_clip`; empty for others.
    QString rest_clip;
    std::int64_t cut = 0;
    QString media;  // the file its clip plays
    friend bool operator==(const Word& a, const Word& b) {
      return a.text == b.text && a.clip == b.clip && a.start == b.start && a.end == b.end &&
             a.rest_clip == b.rest_clip && a.cut == b.cut;
    }
  };
  // The words of the source shown now, from the played words.
  void rebuild();
  void follow_playhead();
  void search();
  void go_to_match(int match);
  void select(int first, int last);

  TimelineState& timeline_;
  EditorState& editor_;
  PlayedWords played_;
  bool shown_ = false;
  // What set_played_source gave while the panel was hidden.
  std::function<PlayedWords()> waiting_played_;
  // The words shown are not those of played_ and the selection.
  bool stale_ = false;
  std::vector<Word> words_;
  // The source's clips in timeline order, those that show no word too.
  std::vector<QString> clips_;
  std::vector<int> match_starts_;  // the first word of each match
  int match_length_ = 0;
  std::vector<bool> matched_;
  int anchor_ = -1;
};


}  // namespace tarvane::globals
