// The words a clip plays, at the timeline frames where they are heard: a
// clip that starts into its file, one played at twice the speed, one played
// backwards, and the cache that keeps a track's words while its clips and
// their transcripts stay.

#include "globals/played_words.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "globals/editor_state.hpp"
#include "globals/timeline_state.hpp"
#include "globals/transcript_panel.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/models/multicam.hpp"
#include "workers/projection.hpp"

namespace tarvane::globals {
namespace {

using models::Rational;
using models::RationalTime;

constexpr Rational kFps{24, 1};

// A clip of `frames` frames at timeline frame `at`, showing its 24 fps file
// from source frame `from`.
models::Clip clip_of(std::int64_t at, std::int64_t frames, std::int64_t from) {
  models::Clip clip;
  clip.id = models::ClipId{5};
  clip.timeline = {RationalTime{at, kFps}, RationalTime{frames, kFps}};
  clip.content = models::ClipSource::Media{models::MediaId{1}, {RationalTime{from, kFps}, RationalTime{frames, kFps}}};
  return clip;
}

// Words 1 s apart, half a second each: "w0" at 0-0.5 s, "w1" at 1-1.5 s, …
models::Transcript words(int count) {
  models::Transcript t;
  for (int i = 0; i < count; ++i)
    t.words.push_back({"w" + std::to_string(i), i * 1'000'000LL, i * 1'000'000LL + 500'000});
  return t;
}

// A 10 s file of pictures and sound at 24 fps, transcribed as words(6).
models::MediaSource talk_file(std::uint64_t id, const char* path) {
  models::MediaSource file;
  file.id = models::MediaId{id};
  file.path = path;
  file.frame_rate = kFps;
  file.duration = RationalTime{240, kFps};
  file.has_audio = true;
  file.width = 320;
  file.height = 180;
  file.analysis = models::AnalysisRef(models::MediaAnalysis{{}, words(6), std::nullopt});
  return file;
}

using Flat = std::vector<std::tuple<std::string, std::int64_t, std::int64_t>>;

Flat flat(const std::vector<PlayedWord>& played) {
  Flat out;
  for (const PlayedWord& w : played) out.emplace_back(w.text.toStdString(), w.start, w.end);
  return out;
}

TEST(PlayedWords, ACutClipPlaysOnlyTheWordsOfItsPartAtTimelineFrames) {
  // Source 1.25 s to 3.25 s, placed at frame 100: the second half of "w1"
  // (1.25-1.5 s) and all of "w2"; "w3" starts at its last frame's end.
  const auto played = words_played(clip_of(100, 48, 30), words(6));
  EXPECT_EQ(flat(played), (decltype(flat(played)){{"w1", 100, 106}, {"w2", 118, 130}, {"w3", 142, 148}}));
}

TEST(PlayedWords, SpeedAndReverseMoveTheWords) {
  models::Clip fast = clip_of(0, 48, 0);
  fast.speed = Rational{2, 1};
  fast.content.media()->source.duration = RationalTime{96, kFps};
  EXPECT_EQ(flat(words_played(fast, words(4))),
            (decltype(flat(words_played(fast, words(4)))){{"w0", 0, 6}, {"w1", 12, 18}, {"w2", 24, 30}, {"w3", 36, 42}}));
  models::Clip back = clip_of(0, 48, 0);
  back.reversed = true;
  // Played backwards from 2 s: "w1" (1-1.5 s) is heard first, then "w0".
  EXPECT_EQ(flat(words_played(back, words(2))), (Flat{{"w1", 12, 24}, {"w0", 36, 48}}));
}

// A word that begins inside a frame is heard from that frame on, forwards and
// backwards (where its end lies inside one), so a cut of its frames leaves
// none of its sound.
TEST(PlayedWords, AWordIsHeardFromTheFrameItBeginsIn) {
  models::Transcript inside;
  inside.words.push_back({"w", 1'020'000, 1'480'000});
  EXPECT_EQ(flat(words_played(clip_of(0, 48, 0), inside)), (Flat{{"w", 24, 36}}));
  models::Clip back = clip_of(0, 48, 0);
  back.reversed = true;
  EXPECT_EQ(flat(words_played(back, inside)), (Flat{{"w", 12, 24}}));
}

// Two tracks of a transcribed file: an edit of one reads that one again and
// keeps the other's words as they were; a new transcript reads both again.
TEST(PlayedWords, AProjectionReadsAgainOnlyTheTracksThatChanged) {
  models::Project project = models::Project::new_("words", kFps);
  const models::MediaSource file = talk_file(1, "/m/talk.mp4");
  project.insert_media(file);
  const auto lane = project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto audio = project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto source = [](std::int64_t from) { return models::TimeRange{RationalTime{from, kFps}, RationalTime{48, kFps}}; };
  const auto shown = *project.add_clip(lane, file.id, source(0), RationalTime{0, kFps});
  const auto heard = *project.add_clip(audio, file.id, source(48), RationalTime{0, kFps});
  PlayedWordsCache cache;
  const PlayedWords first = cache.build(std::make_shared<const models::Project>(project));
  ASSERT_EQ(first.tracks.size(), 2u);
  ASSERT_NE(first.main_lane, nullptr);
  EXPECT_EQ(first.main_lane->in_order, std::vector<std::uint64_t>{shown.value});
  ASSERT_NE(first.words_of(QString::number(heard.value)), nullptr);
  EXPECT_EQ(flat(first.words_of(QString::number(heard.value))->words), (Flat{{"w2", 0, 12}, {"w3", 24, 36}}));

  ASSERT_TRUE(project.move_clip(heard, audio, RationalTime{100, kFps}).has_value());
  const PlayedWords moved = cache.build(std::make_shared<const models::Project>(project));
  EXPECT_EQ(moved.main_lane, first.main_lane);
  EXPECT_EQ(flat(moved.words_of(QString::number(heard.value))->words), (Flat{{"w2", 100, 112}, {"w3", 124, 136}}));

  models::MediaSource* item = project.media_mut(file.id);
  item->analysis = models::AnalysisRef(models::MediaAnalysis{{}, words(1), std::nullopt});
  const PlayedWords fewer = cache.build(std::make_shared<const models::Project>(project));
  EXPECT_NE(fewer.main_lane, first.main_lane);
  EXPECT_EQ(flat(fewer.words_of(QString::number(shown.value))->words), (Flat{{"w0", 0, 12}}));
  EXPECT_EQ(flat(fewer.words_of(QString::number(heard.value))->words), Flat{});
}

// Which pieces are one take: two pieces of one file side by side on a track,
// the second going on later in the file (what a cut of words leaves), and
// every way two pieces are not.
TEST(PlayedWords, PiecesThatPlayAFileOnSideBySideAreOneTake) {
  struct Piece {
    std::int64_t at, from;
    std::uint64_t file = 1;
    bool reversed = false;
  };
  const struct {
    const char* what;
    Piece second;
    bool one_take;
  } cases[] = {
      {"words cut between them", {48, 72}, true},
      {"split where they meet", {48, 48}, true},
      {"a gap between them", {60, 72}, false},
      {"the file played again from before", {48, 24}, false},
      {"another file", {48, 72, 2}, false},
      {"the second reversed", {48, 72, 1, true}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    models::Project project = models::Project::new_("takes", kFps);
    project.insert_media(talk_file(1, "/m/talk.mp4"));
    project.insert_media(talk_file(2, "/m/other.mp4"));
    const auto audio =
        project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
    std::vector<QString> ids;
    for (const Piece& p : {Piece{0, 0}, c.second}) {
      const auto id = *project.add_clip(audio, models::MediaId{p.file},
                                        {RationalTime{p.from, kFps}, RationalTime{48, kFps}},
                                        RationalTime{p.at, kFps});
      project.clip_mut(id)->reversed = p.reversed;
      ids.push_back(QString::number(id.value));
    }
    PlayedWordsCache cache;
    const PlayedWords played = cache.build(std::make_shared<const models::Project>(project));
    for (const QString& id : ids) {
      EXPECT_EQ(played.take_of(id), c.one_take ? ids : std::vector<QString>{id})
          << id.toStdString();
    }
  }
}

// A track of files without transcripts plays no words, only which clips of
// which files in which order: clips that only moved along it (the clips
// after a ripple) keep what the last projection read; a new order is read
// again.
TEST(PlayedWords, UntranscribedClipsThatOnlyMovedKeepTheirTrackAndANewOrderIsReadAgain) {
  models::Project project = models::Project::new_("words", kFps);
  models::MediaSource file;
  file.id = models::MediaId{1};
  file.path = "/m/street.mp4";
  file.frame_rate = kFps;
  file.duration = RationalTime{240, kFps};
  file.has_audio = true;
  project.insert_media(file);
  const auto track = project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto source = models::TimeRange{RationalTime{0, kFps}, RationalTime{24, kFps}};
  const auto first = *project.add_clip(track, file.id, source, RationalTime{0, kFps});
  const auto second = *project.add_clip(track, file.id, source, RationalTime{24, kFps});
  PlayedWordsCache cache;
  const PlayedWords was = cache.build(std::make_shared<const models::Project>(project));
  ASSERT_EQ(was.tracks.size(), 1u);
  EXPECT_EQ(was.tracks[0]->in_order, (std::vector<std::uint64_t>{first.value, second.value}));

  ASSERT_TRUE(project.shift_clips(track, RationalTime{0, kFps}, RationalTime{10, kFps}).has_value());
  const PlayedWords shifted = cache.build(std::make_shared<const models::Project>(project));
  EXPECT_EQ(shifted.tracks[0], was.tracks[0]);
  ASSERT_NE(shifted.untranscribed_media_of(QString::number(second.value)), nullptr);
  EXPECT_EQ(*shifted.untranscribed_media_of(QString::number(second.value)), QStringLiteral("1"));

  ASSERT_TRUE(project.move_clip(first, track, RationalTime{100, kFps}).has_value());
  const PlayedWords reordered = cache.build(std::make_shared<const models::Project>(project));
  EXPECT_EQ(reordered.tracks[0]->in_order, (std::vector<std::uint64_t>{second.value, first.value}));
  EXPECT_EQ(reordered.tracks[0]->untranscribed_media, QStringList{QStringLiteral("1")});
}

// Two cameras of an interview, media 1 on V1 from the start and media 2 on V2
// from `close_at`, made one multicam clip.
auto interview_multicam(models::Project& project, std::int64_t close_at) {
  const auto lane = project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto upper =
      project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V2"));
  const models::TimeRange whole{RationalTime{0, kFps}, RationalTime{96, kFps}};
  const auto a = *project.add_clip(lane, models::MediaId{1}, whole, RationalTime{0, kFps});
  const auto b =
      *project.add_clip(upper, models::MediaId{2}, whole, RationalTime{close_at, kFps});
  return models::make_multicam(project, {a, b});
}

// Two cameras of one answer made one multicam clip, cut to the second halfway:
// the panel lists the words of the camera the clip is heard from over every
// piece, and offers that camera's file for transcribing when it has none.
TEST(PlayedWords, AMulticamClipPlaysTheWordsOfTheAngleItIsHeardFrom) {
  models::Project project = models::Project::new_("words", kFps);
  const models::MediaSource wide = talk_file(1, "/m/wide.mp4");
  models::MediaSource close = talk_file(2, "/m/close.mp4");
  close.analysis = models::AnalysisRef();
  project.insert_media(wide);
  project.insert_media(close);
  const auto made = interview_multicam(project, 0);
  ASSERT_TRUE(made) << made.error().message();
  const auto lane_words = [&] {
    PlayedWordsCache cache;
    const PlayedWords played = cache.build(std::make_shared<const models::Project>(project));
    Flat out;
    for (const std::uint64_t clip : played.main_lane->in_order) {
      if (const ClipWords* said = played.words_of(QString::number(clip))) {
        for (const auto& w : flat(said->words)) out.push_back(w);
      }
    }
    return std::pair{out, played.main_lane->untranscribed_media};
  };
  const auto uncut = lane_words();
  ASSERT_EQ(uncut.first.size(), 4u);
  const auto cut = models::cut_to_angle(project, *made, RationalTime{48, kFps}, 1);
  ASSERT_TRUE(cut) << cut.error().message();
  EXPECT_EQ(lane_words(), uncut);
  ASSERT_TRUE(models::set_audio_angle(project, *made, 1));
  EXPECT_EQ(lane_words(), (std::pair{Flat{}, QStringList{QStringLiteral("2")}}));
}

// Two cameras of an interview, the second started a second later, made one
// multicam clip and cut to the second and back: every piece plays the first
// camera's sound on where the one before stopped, so the three are one take,
// whichever camera a piece shows and how far into its file.
TEST(PlayedWords, ThePiecesOfAMulticamClipCutBetweenCamerasAreOneTake) {
  models::Project project = models::Project::new_("interview", kFps);
  project.insert_media(talk_file(1, "/m/wide.mp4"));
  project.insert_media(talk_file(2, "/m/close.mp4"));
  const auto made = interview_multicam(project, 24);
  ASSERT_TRUE(made) << made.error().message();
  const auto close = models::cut_to_angle(project, *made, RationalTime{48, kFps}, 1);
  ASSERT_TRUE(close) << close.error().message();
  const auto wide = models::cut_to_angle(project, *close, RationalTime{72, kFps}, 0);
  ASSERT_TRUE(wide) << wide.error().message();
  const std::vector<QString> pieces = {QString::number(made->value), QString::number(close->value),
                                       QString::number(wide->value)};
  PlayedWordsCache cache;
  const PlayedWords played = cache.build(std::make_shared<const models::Project>(project));
  for (const QString& id : pieces) EXPECT_EQ(played.take_of(id), pieces) << id.toStdString();
}

// The words the main lane's clips play, one after another, and the files it
// offers for transcribing: what the panel lists for each of them selected.
std::pair<Flat, QStringList> lane_heard(const PlayedWords& played) {
  Flat out;
  for (const std::uint64_t clip : played.main_lane->in_order) {
    if (const ClipWords* said = played.words_of(QString::number(clip))) {
      for (const auto& w : flat(said->words)) out.push_back(w);
    }
  }
  return {out, played.main_lane->untranscribed_media};
}

// Two cameras of an interview, the close one never transcribed, made one
// multicam clip heard from the wide one, cut to the close one halfway and
// flattened: each picture is silent beside its sound on A1, and the panel,
// nothing selected, lists the wide camera's words all through, as before the
// flattening and again after Ctrl+Z.
TEST(PlayedWords, AFlattenedMulticamClipListsTheWordsOfTheSoundsItLeft) {
  models::Project project = models::Project::new_("interview", kFps);
  project.insert_media(talk_file(1, "/m/wide.mp4"));
  models::MediaSource close = talk_file(2, "/m/close.mp4");
  close.analysis = models::AnalysisRef();
  project.insert_media(close);
  const auto made = interview_multicam(project, 0);
  ASSERT_TRUE(made) << made.error().message();
  ASSERT_TRUE(models::cut_to_angle(project, *made, RationalTime{48, kFps}, 1));
  const auto cut = std::make_shared<const models::Project>(project);
  ASSERT_TRUE(models::flatten_multicam(project, *made));

  PlayedWordsCache cache;
  const PlayedWords before = cache.build(cut);
  ASSERT_EQ(lane_heard(before).first.size(), 4u);
  const PlayedWords flattened = cache.build(std::make_shared<const models::Project>(project));
  EXPECT_EQ(lane_heard(flattened), lane_heard(before));
  EXPECT_EQ(lane_heard(cache.build(cut)), lane_heard(before));

  TimelineState timeline;
  EditorState editor;
  TranscriptPanel panel(timeline, editor);
  panel.set_shown(true);
  panel.set_played(flattened);
  EXPECT_EQ(panel.word_count(), 4);
  EXPECT_TRUE(panel.transcribed());
  EXPECT_EQ(panel.untranscribed(), QStringList{});
}

// A camera's picture over a lavalier's sound: the lane lists the words of the
// clips heard, through each edit that changes which those are and its undo,
// the words of a linked sound changed on its own track too.
TEST(PlayedWords, ThePictureListsTheWordsOfTheSoundHeardWithIt) {
  const auto said = [](const char* prefix) {
    models::Transcript t;
    for (int i = 0; i < 2; ++i)
      t.words.push_back({prefix + std::to_string(i), i * 1'000'000LL, i * 1'000'000LL + 500'000});
    return t;
  };
  models::Project project = models::Project::new_("lavalier", kFps);
  models::MediaSource camera = talk_file(1, "/m/camera.mp4");
  camera.analysis = models::AnalysisRef(models::MediaAnalysis{{}, said("c"), std::nullopt});
  models::MediaSource lavalier = talk_file(2, "/m/lavalier.wav");
  lavalier.analysis = models::AnalysisRef(models::MediaAnalysis{{}, said("l"), std::nullopt});
  project.insert_media(camera);
  project.insert_media(lavalier);
  const auto lane = project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto audio =
      project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const models::TimeRange span{RationalTime{0, kFps}, RationalTime{48, kFps}};
  const auto picture = *project.add_clip(lane, camera.id, span, RationalTime{0, kFps});
  const auto sound = *project.add_clip(audio, lavalier.id, span, RationalTime{0, kFps});
  const Flat of_camera{{"c0", 0, 12}, {"c1", 24, 36}};
  const Flat of_lavalier{{"l0", 0, 12}, {"l1", 24, 36}};
  const std::vector<std::tuple<const char*, std::function<void()>, Flat>> steps = {
      {"the camera's own sound", [] {}, of_camera},
      {"linked: the lavalier is heard",
       [&] {
         const std::uint64_t group = models::next_link_group();
         project.clip_mut(picture)->link = group;
         project.clip_mut(sound)->link = group;
       },
       of_lavalier},
      {"the lavalier trimmed on its own track",
       [&] {
         ASSERT_TRUE(project.trim_clip(sound, {RationalTime{0, kFps}, RationalTime{24, kFps}}));
       },
       Flat{{"l0", 0, 12}}},
      {"unlinked",
       [&] {
         project.clip_mut(picture)->link.reset();
         project.clip_mut(sound)->link.reset();
       },
       of_camera},
      {"the camera's sound detached", [&] { project.clip_mut(picture)->audio_detached = true; },
       Flat{}},
  };
  PlayedWordsCache cache;
  std::vector<std::shared_ptr<const models::Project>> done;
  for (const auto& [what, edit, heard] : steps) {
    SCOPED_TRACE(what);
    edit();
    done.push_back(std::make_shared<const models::Project>(project));
    EXPECT_EQ(lane_heard(cache.build(done.back())).first, heard);
  }
  // Ctrl+Z, step by step.
  for (std::size_t i = steps.size(); i-- > 0;) {
    SCOPED_TRACE(std::get<0>(steps[i]));
    EXPECT_EQ(lane_heard(cache.build(done[i])).first, std::get<2>(steps[i]));
  }
}


// Everything the panel reads of the words, in one text to compare.
std::string described(const PlayedWords& played) {
  std::ostringstream out;
  const auto track = [&out](const TrackWords& words) {
    out << "order";
    for (const std::uint64_t id : words.in_order) out << ' ' << id;
    out << "; untranscribed";
    for (const auto& [id, media] : words.untranscribed) out << ' ' << id << '/' << media.toStdString();
    out << "; files";
    for (const QString& media : words.untranscribed_media) out << ' ' << media.toStdString();
    const std::map<std::uint64_t, ClipWords> clips(words.clips.begin(), words.clips.end());
    for (const auto& [id, clip] : clips) {
      out << "; " << id << " of " << clip.media.toStdString() << ':';
      for (const auto& [text, start, end] : flat(clip.words)) out << ' ' << text << '@' << start << '-' << end;
    }
    out << '\n';
  };
  for (const auto& words : played.tracks) track(*words);
  out << "lane: ";
  if (played.main_lane) track(*played.main_lane);
  out << "listed:";
  for (const LaneWords::Word& w : played.lane->words)
    out << ' ' << w.word.text.toStdString() << '@' << w.word.start << '-' << w.word.end << '/'
        << w.clip << '/' << w.media.toStdString();
  out << "; clips";
  for (const std::uint64_t id : played.lane->clips) out << ' ' << id;
  out << "; files";
  for (const QString& media : played.lane->untranscribed_media) out << ' ' << media.toStdString();
  out << '\n';
  return out.str();
}

// The words built beside each projection's clips in order, from the words of
// the last, are the words built afresh, whatever an edit did to the order,
// the spans and the files of a long track's clips (of a transcribed file and
// of one without a transcript, on the main lane and beside it).
TEST(PlayedWords, WordsBuiltBesideEachProjectionAreTheWordsBuiltAfresh) {
  models::Project project = models::Project::new_("words", kFps);
  const auto file = [&project](std::uint64_t id, std::optional<models::Transcript> transcript) {
    models::MediaSource media;
    media.id = models::MediaId{id};
    media.path = "/m/" + std::to_string(id) + ".mp4";
    media.frame_rate = kFps;
    media.duration = RationalTime{2400, kFps};
    media.has_audio = true;
    if (transcript) media.analysis = models::AnalysisRef(models::MediaAnalysis{{}, std::move(transcript), std::nullopt});
    return project.insert_media(media);
  };
  const models::MediaId talk = file(1, words(100));
  const models::MediaId street = file(2, std::nullopt);
  const auto lane = project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  const auto audio = project.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
  const auto span = [](std::int64_t from) { return models::TimeRange{RationalTime{from, kFps}, RationalTime{24, kFps}}; };
  std::vector<models::ClipId> shown;
  std::vector<models::ClipId> heard;
  for (int i = 0; i < 12; ++i) {
    shown.push_back(*project.add_clip(lane, i % 3 == 0 ? talk : street, span(24 * i), RationalTime{24 * i, kFps}));
    heard.push_back(*project.add_clip(audio, street, span(24 * i), RationalTime{24 * i, kFps}));
  }
  const auto start = [&project](models::ClipId id) { return project.clip(id)->timeline.start; };
  const std::vector<std::pair<const char*, std::function<void()>>> edits = {
      {"a ripple of the lane", [&] { ASSERT_TRUE(project.shift_clips(lane, start(shown[4]), RationalTime{30, kFps})); }},
      {"a trim of a transcribed clip",
       [&] { ASSERT_TRUE(project.trim_clip(shown[6], {start(shown[6]), RationalTime{12, kFps}})); }},
      {"a ripple back", [&] { ASSERT_TRUE(project.shift_clips(lane, start(shown[4]), RationalTime{-30, kFps})); }},
      {"a ripple of the sound track",
       [&] { ASSERT_TRUE(project.shift_clips(audio, start(heard[2]), RationalTime{48, kFps})); }},
      {"a clip moved past two others",
       [&] { ASSERT_TRUE(project.move_clip(heard[1], audio, RationalTime{24 * 20, kFps})); }},
      {"a ripple delete", [&] { ASSERT_TRUE(project.ripple_delete(shown[2])); }},
      {"a transcribed clip among the sounds",
       [&] { heard.push_back(*project.add_clip(audio, talk, span(0), RationalTime{24 * 40, kFps})); }},
      {"a clip taken away", [&] { ASSERT_TRUE(project.remove_clip(heard[5])); }},
      {"a clip moved from the lane to the sounds",
       [&] { ASSERT_TRUE(project.move_clip(shown[3], audio, RationalTime{24 * 50, kFps})); }},
  };
  workers::ProjectionCache projections;
  PlayedWordsCache cache;
  const auto step = [&](const char* name) {
    SCOPED_TRACE(name);
    workers::ProjectSnapshot snapshot;
    snapshot.project = std::make_shared<const models::Project>(project);
    (void)workers::build_projection(snapshot, projections);
    const PlayedWords built = cache.build(snapshot.project, [&projections](const models::Track& track) {
      return projections.sorted_clips(track);
    });
    EXPECT_EQ(described(built), described(PlayedWordsCache{}.build(snapshot.project)));
  };
  step("the first");
  for (const auto& [name, edit] : edits) {
    edit();
    step(name);
  }
}

// The panel's words are made only while it is on the screen: those given
// while it is hidden wait, and the last of them is made when it is shown.
TEST(TranscriptPanelWords, AreMadeWhenThePanelIsShown) {
  TimelineState timeline;
  EditorState editor;
  TranscriptPanel panel(timeline, editor);
  int made = 0;
  const auto lane_of = [&made](int count) {
    return [&made, count] {
      ++made;
      auto lane = std::make_shared<TrackWords>();
      ClipWords clip{QStringLiteral("7"), {}};
      for (int i = 0; i < count; ++i)
        clip.words.push_back({QStringLiteral("w%1").arg(i), i * 24, i * 24 + 12});
      auto listed = std::make_shared<LaneWords>();
      listed->transcribed = true;
      listed->clips.push_back(1);
      for (const PlayedWord& w : clip.words) listed->words.push_back({w, 1, clip.media});
      lane->in_order.push_back(1);
      lane->clips.emplace(1, std::move(clip));
      PlayedWords played;
      played.tracks.push_back(lane);
      played.main_lane = lane;
      played.lane = listed;
      played.fps_num = 24;
      return played;
    };
  };
  panel.set_played_source(lane_of(2));
  panel.set_played_source(lane_of(3));
  EXPECT_EQ(made, 0);
  EXPECT_EQ(panel.word_count(), 0);
  panel.set_shown(true);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(panel.word_count(), 3);
  panel.set_played_source(lane_of(4));
  EXPECT_EQ(made, 2);
  EXPECT_EQ(panel.word_count(), 4);
  panel.set_shown(false);
  panel.set_played_source(lane_of(1));
  panel.set_shown(true);
  EXPECT_EQ(made, 3);
  EXPECT_EQ(panel.word_count(), 1);
}

}  // namespace
}  // namespace tarvane::globals
