#pragma once
// The project as every view of the editor sees it (EditorState.project),
// built from a copy of the live project by the preview worker's projection.
// Long lists (media, tracks, each track's clips) are list models in QML;
// short ones (markers, transitions) plain lists of records.

#include "records/clip_records.hpp"

namespace tarvane::ui {

#define TV_RECORD_MarkerRow(F, A) \
  F(Text, id)                     \
  F(Text, name)                   \
  F(Color, color)                 \
  F(Int, tick)
struct MarkerRow {
  TV_PLAIN_RECORD(MarkerRow)
};

#define TV_RECORD_TransitionRow(F, A) \
  F(Text, name)                       \
  F(Text, clip) /* the left clip's id */ \
  F(Text, transition_id)              \
  F(Int, cut_tick)                    \
  F(Int, duration)
struct TransitionRow {
  TV_PLAIN_RECORD(TransitionRow)
};

// Track kinds as numbers: 0 video, 1 audio, 2 text, 3 sticker, 4 effect,
// 5 filter, 6 adjustment.
inline constexpr std::int32_t kTrackKindVideo = 0;
inline constexpr std::int32_t kTrackKindAudio = 1;
inline constexpr std::int32_t kTrackKindText = 2;

#define TV_RECORD_TrackRow(F, A)                       \
  F(Model(ClipInfo), clips) /* ascending start */      \
  F(List(TransitionRow), transitions)                  \
  F(Text, id)                                          \
  F(Text, name)                                        \
  F(Color, color)                                      \
  F(Int, kind)                                         \
  F(Bool, enabled)                                     \
  F(Bool, muted)                                       \
  F(Bool, locked)                                      \
  F(Bool, duck_source)                                 \
  F(Bool, main_lane) /* the track the magnet packs */
struct TrackRow {
  TV_PLAIN_RECORD(TrackRow)
};

// Both rate numbers are 0 in the record the user interface holds before the
// first projection arrives.
#define TV_RECORD_TimelineView(F, A)                   \
  F(Text, id)                                          \
  F(Text, name)                                        \
  F(Int, fps_den)                                      \
  F(Int, fps_num)                                      \
  F(List(MarkerRow), markers)                          \
  F(Model(TrackRow), tracks) /* top row first */       \
  F(Int, aspect)                                       \
  F(Color, background, 0, 0, 0, 255)                   \
  F(Float, canvas_height)                              \
  F(Float, canvas_width)                               \
  F(Bool, drop_frame)
struct TimelineView {
  TV_PLAIN_RECORD(TimelineView)
};

// `thumbnail` is the URL of the media's thumbnail picture, empty while there
// is none. `has_transcript`: the file's speech has been transcribed
// (`transcript_words` words, none for a file without speech).
#define TV_RECORD_MediaRow(F, A) \
  F(Text, duration_text)         \
  F(Text, id)                    \
  F(Text, name)                  \
  F(Text, path)                  \
  F(Text, thumbnail)             \
  F(Floats, shot_marks) /* shot changes, 0-1 of the length */ \
  F(Texts, shot_descriptions) /* each shot's line, in order; none while none is described */ \
  F(Int, duration_frames)        \
  F(Int, height)                 \
  F(Int, width)                  \
  F(Int, uses)                   \
  F(Int, transcript_words)       \
  F(Bool, has_audio)             \
  F(Bool, has_transcript)        \
  F(Bool, is_audio)              \
  F(Bool, is_image)              \
  F(Bool, missing)
struct MediaRow {
  TV_PLAIN_RECORD(MediaRow)
};

#define TV_RECORD_ProjectProjection(F, A)             \
  F(Model(MediaRow), media) /* ascending id */        \
  F(Model(MediaRow), audio_media) /* the audio rows of `media` */ \
  F(Text, id)                                         \
  F(Text, name)                                       \
  F(Record(TimelineView), timeline)
struct ProjectProjection {
  TV_PLAIN_RECORD(ProjectProjection)
};

}  // namespace tarvane::ui
