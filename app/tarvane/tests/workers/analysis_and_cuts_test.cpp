// Analysis jobs meet the live project through the preview worker (queued
// with the media item as it is, stored while the file is unchanged), and
// cuts by time take spans out of every track that is not locked as one undo
// step.

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>

#include "tarvane/models/clip_source_times.hpp"
#include "worker_fixture.hpp"
#include "workers/clip_projection.hpp"

namespace tarvane::workers::test {
namespace {

class AnalysisAndCutsTest : public WorkerTest {
 protected:
  // A media item whose file exists (any bytes: nothing decodes it here).
  models::MediaId media_with_file(bool has_audio = true) {
    const models::MediaId m = add_media(3000, has_audio);
    std::ofstream(engine->project().media(m)->path) << "sound";
    return m;
  }
  std::vector<analysis_jobs::JobRequest> queued;
  void SetUp() override {
    WorkerTest::SetUp();
    ctx.hooks.queue_analysis = [this](analysis_jobs::JobRequest r) {
      queued.push_back(std::move(r));
      return true;
    };
  }
  // A picture on `video` and its sound on `audio`, linked.
  std::pair<models::ClipId, models::ClipId> linked_pair(models::TrackId video,
                                                        models::TrackId audio, models::MediaId m,
                                                        std::int64_t start, std::int64_t duration) {
    const models::ClipId picture = add_clip(video, m, start, duration);
    const models::ClipId sound = add_clip(audio, m, start, duration);
    run(cmd::Link{{id(picture), id(sound)}, {}});
    return {picture, sound};
  }
  static models::AnalysisRef words(const models::AnalysisRef& now, models::FileFingerprint of) {
    return models::with_transcript(now, of, models::Transcript{"en", {{"hello", 0, 400'000}}});
  }
};

TEST_F(AnalysisAndCutsTest, AJobIsQueuedWithTheItemAndItsResultStoredWhileTheFileIsUnchanged) {
  const models::MediaId m = media_with_file();
  run(cmd::StartAnalysis{id(m), "transcribe", {}});
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].kind, "transcribe");
  EXPECT_EQ(queued[0].input.media_id, m.value);
  EXPECT_EQ(queued[0].input.path, engine->project().media(m)->path);
  EXPECT_TRUE(queued[0].input.has_audio);
  EXPECT_EQ(queued[0].input.fingerprint.size, 5u);

  const std::uint64_t saved = engine->saved_revision();
  run(cmd::StoreAnalysis{m, queued[0].input.path, queued[0].input.fingerprint, &words, {}});
  ASSERT_NE(engine->project().media(m)->analysis.transcript(), nullptr);
  EXPECT_NE(engine->revision(), saved);
  EXPECT_EQ(undo_depth(), 0u);
  EXPECT_EQ(poster->all<post::Projection>().back().snapshot.project->media(m)->analysis,
            engine->project().media(m)->analysis);

  // The file changed while a second job ran: its result is dropped.
  const models::MediaId other = media_with_file();
  run(cmd::StartAnalysis{id(other), "transcribe", {}});
  std::ofstream(engine->project().media(other)->path) << "longer sound";
  run(cmd::StoreAnalysis{other, queued[1].input.path, queued[1].input.fingerprint, &words, {}});
  EXPECT_FALSE(engine->project().media(other)->analysis);

  // A file that cannot be read is said so and nothing is queued.
  const models::MediaId gone = add_media(3000, true);
  run(cmd::StartAnalysis{id(gone), "transcribe", {}});
  EXPECT_EQ(queued.size(), 2u);
  ASSERT_EQ(poster->count<post::EditRefused>(), 1u);
  EXPECT_TRUE(poster->all<post::EditRefused>()[0].message.starts_with("Couldn't analyse media"))
      << poster->all<post::EditRefused>()[0].message;
}

// Synchronising by sound is queued as a job on the first clip's item with
// the sound each clip is heard by, and its result moves the clips as one
// undo step, said in a notice; a clip gone meanwhile is said in words.
TEST_F(AnalysisAndCutsTest, SyncBySoundIsAJobWhoseResultMovesTheClipsAsOneStep) {
  const auto lane = add_track();
  const auto other = add_track();
  const models::MediaId wide = media_with_file();
  const models::MediaId close = media_with_file();
  const auto first = add_clip(lane, wide, 30, 100);
  const auto second = add_clip(other, close, 0, 100);
  const auto depth = undo_depth();
  run(cmd::SyncBySound{{id(second), id(first)}, {}});
  ASSERT_EQ(queued.size(), 1u);
  const analysis_jobs::JobInput& in = queued[0].input;
  EXPECT_EQ(queued[0].kind, "sync_by_sound");
  EXPECT_EQ(in.media_id, wide.value) << "the clip on the main lane stays and shows the job";
  EXPECT_EQ(in.clips, (std::vector<std::string>{id(first), id(second)}));
  ASSERT_EQ(in.sounds.size(), 2u);
  EXPECT_EQ(in.sounds[1].path, engine->project().media(close)->path);
  EXPECT_EQ(in.sounds[1].source, engine->project().clip(second)->content.media()->source);
  EXPECT_EQ(undo_depth(), depth) << "nothing moves before the job's result";

  // The second recorder started half a second after the first.
  run(cmd::StoreAnalysis{wide, in.path, in.fingerprint, {}, {}, true, in.clips, {-0.5}});
  EXPECT_EQ(engine->project().clip(second)->timeline.start.value, 30 + models::seconds_to_ticks(0.5, rate()));
  EXPECT_EQ(engine->project().clip(first)->timeline.start.value, 30);
  EXPECT_EQ(undo_depth(), depth + 1);
  ASSERT_EQ(poster->count<post::SessionNotice>(), 1u);

  ASSERT_TRUE(engine->apply(engine::act::RemoveClip{second}));
  run(cmd::StoreAnalysis{wide, in.path, in.fingerprint, {}, {}, true, in.clips, {-0.5}});
  ASSERT_FALSE(poster->all<post::EditRefused>().empty());
  EXPECT_EQ(poster->all<post::EditRefused>().back().message,
            "Couldn't synchronise the clips by their sound: a clip was removed while its sound was read.");
}

// The notice says how far each clip's sound moved, which need not be whole
// frames: a recorder 2.517 s ahead of the camera, at 24 fps, meets it 179.592
// frames later, so the clip starts at frame 180 and plays its recording from
// 17 ms in. A move of less than a twentieth of a frame is said in
// milliseconds: 1 ms earlier, the recorder starts 1 ms into its file; 1 ms
// later, it has no sound before its start to take that from, so it starts a
// frame later and a frame less a millisecond into its file.
TEST_F(AnalysisAndCutsTest, SyncBySoundSaysHowFarTheSoundMovedToATenthOfAFrame) {
  struct Case {
    const char* name;
    std::int64_t at;
    double offset;
    std::string words;
    std::int64_t start;
    double source_seconds;
  };
  const Case cases[] = {
      {"2.517 s ahead", 0, 2.517, "was 7.48 s early against \"{}\"; it moved 179.6 frames later.",
       180, 0.017},
      {"whole frames", 0, 0.5, "was 9.50 s early against \"{}\"; it moved 228 frames later.", 228,
       0.0},
      {"a millisecond late", 240, 0.001, "was 1.0 ms late against \"{}\"; it moved 1.0 ms earlier.",
       240, 0.001},
      {"a millisecond early", 240, -0.001,
       "was 1.0 ms early against \"{}\"; it moved 1.0 ms later.", 241, 1.0 / 24 - 0.001},
      {"in step", 240, 0.0, "was already in step with \"{}\".", 240, 0.0},
  };
  const auto lane = add_track();
  const auto sounds = add_track(models::TrackKind::Audio);
  const auto camera = add_clip(lane, media_with_file(), 240, 100);
  const auto recorder = add_clip(sounds, media_with_file(), 0, 100);
  const auto name = [&](models::ClipId c) {
    return clip_info(clip(c), engine->project(), {}).name;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(engine->apply(engine::act::MoveClip{recorder, sounds, t(c.at)}));
    const auto before = engine->project().timeline;
    queued.clear();
    poster->clear();
    run(cmd::SyncBySound{{id(camera), id(recorder)}, {}});
    ASSERT_EQ(queued.size(), 1u);
    const analysis_jobs::JobInput& in = queued[0].input;
    run(cmd::StoreAnalysis{
        in.media_id, in.path, in.fingerprint, {}, {}, true, in.clips, {c.offset}});
    ASSERT_EQ(poster->count<post::SessionNotice>(), 1u);
    EXPECT_EQ(
        poster->all<post::SessionNotice>()[0].message,
        fmt::format("\"{}\" ", name(recorder)) + fmt::format(fmt::runtime(c.words), name(camera)));
    EXPECT_EQ(clip(recorder).timeline.start.value, c.start);
    const models::RationalTime source = clip(recorder).content.media()->source.start;
    EXPECT_NEAR(models::ticks_to_seconds(source.value, source.rate), c.source_seconds, 1e-9);
    run(cmd::Undo{});
    EXPECT_EQ(engine->project().timeline, before);
  }
}

// Two cameras' pictures with their sounds linked, all four selected: the
// notice has one line, for the camera that moved.
TEST_F(AnalysisAndCutsTest, SyncBySoundOfLinkedPairsSaysOneLineForEachPairThatMoved) {
  const auto lane = add_track();
  const auto other = add_track();
  const auto sounds = add_track(models::TrackKind::Audio);
  const auto more_sounds = add_track(models::TrackKind::Audio);
  const auto [a_picture, a_sound] = linked_pair(lane, sounds, media_with_file(), 0, 100);
  const auto [b_picture, b_sound] = linked_pair(other, more_sounds, media_with_file(), 0, 100);
  run(cmd::SyncBySound{{id(a_picture), id(b_sound), id(a_sound), id(b_picture)}, {}});
  ASSERT_EQ(queued.size(), 1u);
  const analysis_jobs::JobInput& in = queued[0].input;
  run(cmd::StoreAnalysis{in.media_id, in.path, in.fingerprint, {}, {}, true, in.clips, {-0.5}});
  ASSERT_EQ(poster->count<post::SessionNotice>(), 1u);
  const auto name = [&](models::ClipId c) {
    return clip_info(clip(c), engine->project(), {}).name;
  };
  EXPECT_EQ(poster->all<post::SessionNotice>()[0].message,
            fmt::format("\"{}\" was 0.50 s early against \"{}\"; it moved 12 frames later.",
                        name(b_sound), name(a_picture)));
  EXPECT_EQ(clip(b_picture).timeline.start.value, 12);
}

TEST_F(AnalysisAndCutsTest, RangesAreCutFromTheClipAndItsLinkedSoundAsOneStep) {
  const models::MediaId m = add_media(3000, true);
  const models::TrackId video = add_track(models::TrackKind::Video);
  const models::TrackId audio = add_track(models::TrackKind::Audio);
  const models::ClipId v = add_clip(video, m, 0, 240);
  const models::ClipId a = add_clip(audio, m, 0, 240);
  run(cmd::Link{{id(v), id(a)}, {}});
  const std::size_t depth = undo_depth();
  // 1-2 s and 4-5.5 s of a 10 s clip at 24 fps; the first given last.
  run(cmd::RemoveRanges{id(v), {{4.0, 5.5}, {1.0, 2.0}}, {}});
  EXPECT_EQ(undo_depth(), depth + 1);
  for (const models::TrackId track : {video, audio}) {
    SCOPED_TRACE(track.value);
    std::vector<std::pair<std::int64_t, std::int64_t>> pieces;
    std::vector<std::int64_t> sources;
    for (const models::Clip* c : engine->project().timeline.track(track)->clips_sorted()) {
      pieces.emplace_back(c->timeline.start.value, c->timeline.end_value());
      sources.push_back(c->content.media()->source.start.value);
    }
    EXPECT_EQ(pieces, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 24}, {24, 72}, {72, 180}}));
    EXPECT_EQ(sources, (std::vector<std::int64_t>{0, 48, 132}));
  }
  // The pieces after each cut stay linked across the tracks.
  const auto& after = engine->project().timeline.track(video)->clips_sorted();
  for (const models::Clip* c : after) EXPECT_TRUE(c->link.has_value());
  run(cmd::Undo{});
  EXPECT_EQ(span(v), (std::pair<std::int64_t, std::int64_t>{0, 240}));
  EXPECT_EQ(span(a), (std::pair<std::int64_t, std::int64_t>{0, 240}));
  EXPECT_EQ(engine->project().timeline.track(audio)->clips.size(), 1u);
}

// The transcript panel's cut of words in two clips of the main lane: each
// clip's span goes, the linked sound of both along, as one undo step.
TEST_F(AnalysisAndCutsTest, SpansOfSeveralClipsAreCutAsOneStep) {
  const models::MediaId m = add_media(3000, true);
  const models::TrackId video = add_track(models::TrackKind::Video);
  const models::TrackId audio = add_track(models::TrackKind::Audio);
  const auto [v1, a1] = linked_pair(video, audio, m, 0, 120);
  const auto [v2, a2] = linked_pair(video, audio, m, 120, 120);
  const std::size_t depth = undo_depth();
  // Frames 96-120 of the first clip and 120-150 of the second.
  run(cmd::RemoveClipSpans{{{id(v1), 96, 120}, {id(v2), 120, 150}}, {}});
  EXPECT_EQ(undo_depth(), depth + 1);
  for (const models::TrackId track : {video, audio}) {
    SCOPED_TRACE(track.value);
    std::vector<std::pair<std::int64_t, std::int64_t>> pieces;
    for (const models::Clip* c : engine->project().timeline.track(track)->clips_sorted())
      pieces.emplace_back(c->timeline.start.value, c->timeline.end_value());
    EXPECT_EQ(pieces, (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 96}, {96, 186}}));
  }
  run(cmd::Undo{});
  for (const models::ClipId c : {v1, a1}) EXPECT_EQ(span(c), (std::pair<std::int64_t, std::int64_t>{0, 120}));
  for (const models::ClipId c : {v2, a2}) EXPECT_EQ(span(c), (std::pair<std::int64_t, std::int64_t>{120, 240}));
}

// An interview: the camera's picture and sound linked on the main lane, a
// separate recorder synchronised by sound beneath them (not linked), music on
// a locked track. Words deleted from the recorder's transcript go out of every
// track that is not locked, so the pictures after the cut still meet the sound
// that was recorded with them; the locked music stays as it was. The recorder
// alone used to close its gap, and everything after played early against the
// pictures.
TEST_F(AnalysisAndCutsTest, WordsCutFromASeparateRecordingGoOutOfEveryTrackThatIsNotLocked) {
  const models::MediaId camera = add_media(3000, true);
  const models::MediaId recorder = add_media(3000, true);
  const models::MediaId music = add_media(3000, true);
  const models::TrackId video = add_track(models::TrackKind::Video);
  const models::TrackId sound = add_track(models::TrackKind::Audio);
  const models::TrackId voice = add_track(models::TrackKind::Audio);
  const models::TrackId score = add_track(models::TrackKind::Audio);
  linked_pair(video, sound, camera, 0, 120);
  const models::ClipId v2 = linked_pair(video, sound, camera, 120, 120).first;
  const models::ClipId r = add_clip(voice, recorder, 10, 220);
  const models::ClipId m = add_clip(score, music, 0, 240);
  ASSERT_TRUE(engine->apply(engine::act::SetTrackLocked{score, true}));
  const std::size_t depth = undo_depth();
  // Frames 150-174 of the recorder: inside the second camera clip.
  run(cmd::RemoveClipSpans{{{id(r), 150, 174}}, {}});
  EXPECT_EQ(undo_depth(), depth + 1);
  const auto pieces = [&](models::TrackId track) {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const models::Clip* c : engine->project().timeline.track(track)->clips_sorted())
      out.emplace_back(c->timeline.start.value, c->timeline.end_value());
    return out;
  };
  using Pieces = std::vector<std::pair<std::int64_t, std::int64_t>>;
  EXPECT_EQ(pieces(video), (Pieces{{0, 120}, {120, 150}, {150, 216}}));
  EXPECT_EQ(pieces(sound), (Pieces{{0, 120}, {120, 150}, {150, 216}}));
  EXPECT_EQ(pieces(voice), (Pieces{{10, 150}, {150, 206}}));
  EXPECT_EQ(pieces(score), (Pieces{{0, 240}}));
  // Every track goes on at frame 150 with what it played at frame 174.
  for (const auto& [track, source] :
       {std::pair{video, 174 - 120}, {sound, 174 - 120}, {voice, 174 - 10}}) {
    SCOPED_TRACE(track.value);
    EXPECT_EQ(engine->project()
                  .timeline.track(track)
                  ->clips_sorted()
                  .back()
                  ->content.media()
                  ->source.start.value,
              source);
  }
  // The camera's pieces after the cut are still a linked picture and sound.
  const models::Clip* last_picture = engine->project().timeline.track(video)->clips_sorted().back();
  const models::Clip* last_sound = engine->project().timeline.track(sound)->clips_sorted().back();
  ASSERT_TRUE(last_picture->link.has_value());
  EXPECT_EQ(last_picture->link, last_sound->link);
  run(cmd::Undo{});
  EXPECT_EQ(span(r), (std::pair<std::int64_t, std::int64_t>{10, 230}));
  EXPECT_EQ(span(v2), (std::pair<std::int64_t, std::int64_t>{120, 240}));
  EXPECT_EQ(span(m), (std::pair<std::int64_t, std::int64_t>{0, 240}));
}

TEST_F(AnalysisAndCutsTest, PausesOfTheSoundAreCutLeavingTheMarginAndSaidInANotice) {
  // 1 s of silence, 1 s of tone, 1.5 s of silence, 1 s of tone, 1 s of silence.
  const auto file = dir_ / "pause.wav";
  const std::string make = fmt::format(
      "ffmpeg -nostdin -y -v error -f lavfi -i anullsrc=r=48000:cl=mono:d=1 -f lavfi -i "
      "sine=frequency=300:sample_rate=48000:duration=1 -f lavfi -i anullsrc=r=48000:cl=mono:d=1.5 "
      "-f lavfi -i "
      "sine=frequency=300:sample_rate=48000:duration=1 -f lavfi -i anullsrc=r=48000:cl=mono:d=1 "
      "-filter_complex "
      "\"[0][1][2][3][4]concat=n=5:v=0:a=1\" -ac 2 '{}'",
      file.string());
  ASSERT_EQ(std::system(make.c_str()), 0);
  auto imported = engine->apply(engine::act::Project{engine::act::Import{file.string()}});
  ASSERT_TRUE(imported) << imported.error().message();
  const models::MediaId m = imported->get_if<engine::Outcome::Imported>()->media;
  const models::TrackId audio = add_track(models::TrackKind::Audio);
  const auto& media = *engine->project().media(m);
  auto placed = engine->apply(engine::act::AddClip{audio, m, {models::RationalTime{0, media.frame_rate}, media.duration}, t(0)});
  ASSERT_TRUE(placed);
  const models::ClipId c{placed->change()->id};
  const std::int64_t before = clip(c).timeline.duration.value;
  const std::size_t depth = undo_depth();
  run(cmd::RemovePauses{{id(c)}, 0.6, 0.1, {}});
  EXPECT_EQ(undo_depth(), depth + 1);
  // The pause between the tones loses all but 0.1 s on each side, and the
  // silence before the first and after the last all but 0.1 s beside the
  // tone: two pieces, no sliver of silence left at either end.
  const auto pieces = engine->project().timeline.track(audio)->clips_sorted();
  ASSERT_EQ(pieces.size(), 2u);
  std::int64_t after = 0;
  for (const models::Clip* piece : pieces) after += piece->timeline.duration.value;
  EXPECT_EQ(pieces[0]->timeline.start.value, 0);
  // 1.5 s less 0.1 s each side and 1 s less 0.1 s twice, each margin at
  // least 0.1 s in whole pictures (3 of 24 fps): 3.0 s, 72 ticks.
  EXPECT_EQ(before - after, 72);
  ASSERT_EQ(poster->count<post::SessionNotice>(), 1u);
  EXPECT_EQ(poster->all<post::SessionNotice>()[0].title, "Remove pauses");
  EXPECT_EQ(poster->all<post::SessionNotice>()[0].message, "Removed 3 pauses, 3.0 s in all.");
  // Pressed again on its two pieces, which play one after the other: no
  // pause is left, and the notice says so, not that music lies under them.
  const std::vector<std::string> both{id(pieces[0]->id), id(pieces[1]->id)};
  run(cmd::RemovePauses{both, 0.6, 0.1, {}});
  EXPECT_EQ(poster->all<post::SessionNotice>().back().message,
            "No pause longer than 0.6 s was found.");
  EXPECT_EQ(undo_depth(), depth + 1);
  run(cmd::Undo{});
  EXPECT_EQ(clip(c).timeline.duration.value, before);
  // A second clip of speech without a long pause: nothing to cut.
  run(cmd::RemovePauses{{id(c)}, 2.0, 0.1, {}});
  EXPECT_EQ(poster->all<post::SessionNotice>().back().message, "No pause longer than 2.0 s was found.");
  EXPECT_EQ(clip(c).timeline.duration.value, before);
}

// Tone bursts that start and end between pictures, on a clip played at
// each speed, forward and reversed, on a timeline of each rate: every burst
// stays whole, with at least 0.1 s of its pauses on either side (in whole
// pictures) and less than two pictures more. The last picture that began in
// a pause could play on into the sound (a picture of a clip at 2x plays two
// pictures' time of its source) and was taken for quiet, so a margin lost a
// picture.
TEST_F(AnalysisAndCutsTest, PausesKeepTheirMarginBesideTheSoundAtEverySpeedAndFrameRate) {
  const std::pair<double, double> bursts[] = {
      {1.31, 2.07}, {3.62, 4.55}, {6.13, 6.98}, {8.47, 9.26}};
  std::string sounding = "0";
  for (const auto& [from, to] : bursts) sounding += fmt::format("+between(t,{},{})", from, to);
  const std::string make = fmt::format(
      "-f lavfi -i \"aevalsrc='if({},0.5*sin(2*PI*300*t),0)':s=48000:d=10.9\" -ac 2", sounding);
  for (const models::Rational rate : {models::Rational{24, 1}, {30, 1}, {60, 1}}) {
    for (const models::Rational speed : {models::Rational{1, 1}, {2, 1}, {1, 2}, {3, 2}}) {
      for (const bool reversed : {false, true}) {
        SCOPED_TRACE(fmt::format("{}/{}x{} at {} fps", speed.num, speed.den,
                                 reversed ? " reversed" : "", rate.num));
        run(cmd::NewSession{});
        ASSERT_TRUE(engine->apply(engine::act::SetCanvas{engine->project().timeline.canvas, rate}));
        const models::MediaId m = import_made("bursts.wav", make);
        const models::TrackId audio = add_track(models::TrackKind::Audio);
        const auto& media = *engine->project().media(m);
        auto placed = engine->apply(engine::act::AddClip{
            audio, m, {models::RationalTime{0, media.frame_rate}, media.duration}, t(0)});
        ASSERT_TRUE(placed) << placed.error().message();
        const std::string c = id(models::ClipId{placed->change()->id});
        run(cmd::SetClipSpeed{c, speed.num, speed.den, reversed});
        run(cmd::RemovePauses{{c}, 0.6, 0.1, {}});
        const auto pieces = engine->project().timeline.track(audio)->clips_sorted();
        ASSERT_EQ(pieces.size(), std::size(bursts));
        const double picture_s = static_cast<double>(rate.den) / rate.num;
        // 0.1 s rounded up to whole pictures.
        const double margin_s =
            static_cast<double>((rate.num + 10 * rate.den - 1) / (10 * rate.den)) * picture_s;
        const double times = static_cast<double>(speed.num) / speed.den;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
          SCOPED_TRACE(i);
          const models::Clip& piece = *pieces[i];
          const auto& [sound_from, sound_to] = bursts[reversed ? pieces.size() - 1 - i : i];
          // The source's seconds the piece plays. Reversed, its first
          // picture shows the moment just before the time it plays back from.
          const std::int64_t shown_us = *models::source_us_at(piece, piece.timeline.start.value);
          const double played_s =
              static_cast<double>(piece.timeline.duration.value) * picture_s * times;
          const double from_s = reversed ? static_cast<double>(shown_us + 1) / 1e6 - played_s
                                         : static_cast<double>(shown_us) / 1e6;
          for (const double quiet_s :
               {(sound_from - from_s) / times, (from_s + played_s - sound_to) / times}) {
            EXPECT_GE(quiet_s, margin_s - 1e-5);
            EXPECT_LT(quiet_s, margin_s + 2 * picture_s);
          }
        }
      }
    }
  }
}

// A conversation on two microphones, each quiet while the other speaks, both
// selected: a pause is where both are quiet, so neither loses a word (each
// one's silence cut the other's words, and the whole timeline went); a
// second press finds none left. A voice over music that never stops has no
// pause to cut, and the notice says what to select.
TEST_F(AnalysisAndCutsTest, PausesOfSeveralClipsAreTheTimesWhenAllOfThemAreQuiet) {
  struct Row {
    const char* name;
    const char* first;   // when the first recording sounds
    const char* second;  // and the second
    double cut_s;
    std::string notice;
    std::string again;  // the notice of a second press
  };
  const Row rows[] = {
      // Host 0.5-2.5 s and 7.3-8.4 s, guest 3.2-7.0 s: both quiet 2.5-3.2 s
      // and from 8.4 s to the end (10.3 s), less 0.125 s (3 pictures) beside
      // the sound.
      {"talk", "between(t,0.5,2.5)+between(t,7.3,8.4)", "between(t,3.2,7.0)", 0.45 + 1.775,
       "Removed 2 pauses, 2.2 s in all.",
       "No pause longer than 0.6 s was found in which all the selected clips are quiet. Music or a "
       "steady hum "
       "under the speech leaves none: select only the clips of speech, or lock the track of the "
       "music."},
      {"music",
       "between(t,0.5,2.5)+between(t,7.3,8.4)",
       "1",
       0,
       "No pause longer than 0.6 s was found in which all the selected clips are quiet. Music or a "
       "steady hum "
       "under the speech leaves none: select only the clips of speech, or lock the track of the "
       "music.",
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<models::TrackId> tracks;
    std::vector<std::string> clips;
    for (const char* when : {row.first, row.second}) {
      const models::MediaId m = import_made(
          fmt::format("{}-{}.wav", row.name, tracks.size()),
          fmt::format(
              "-f lavfi -i \"aevalsrc='if({},0.5*sin(2*PI*(300+100*{})*t),0)':s=48000:d=10.3\"",
              when, tracks.size()));
      tracks.push_back(add_track(models::TrackKind::Audio));
      const auto& media = *engine->project().media(m);
      auto placed = engine->apply(engine::act::AddClip{
          tracks.back(), m, {models::RationalTime{0, media.frame_rate}, media.duration}, t(0)});
      ASSERT_TRUE(placed) << placed.error().message();
      clips.push_back(id(models::ClipId{placed->change()->id}));
    }
    const auto length = [&](models::TrackId track) {
      std::int64_t sum = 0;
      for (const models::Clip* piece : engine->project().timeline.track(track)->clips_sorted())
        sum += piece->timeline.duration.value;
      return sum;
    };
    const std::int64_t before = length(tracks[0]);
    run(cmd::RemovePauses{clips, 0.6, 0.1, {}});
    EXPECT_EQ(poster->all<post::SessionNotice>().back().message, row.notice);
    for (const models::TrackId track : tracks)
      EXPECT_NEAR(static_cast<double>(before - length(track)), row.cut_s * 24, 2.0);
    if (!row.again.empty()) {
      std::vector<std::string> pieces;
      for (const models::TrackId track : tracks) {
        for (const models::Clip* piece : engine->project().timeline.track(track)->clips_sorted())
          pieces.push_back(id(piece->id));
      }
      run(cmd::RemovePauses{pieces, 0.6, 0.1, {}});
      EXPECT_EQ(poster->all<post::SessionNotice>().back().message, row.again);
    }
    for (const models::TrackId track : tracks)
      ASSERT_TRUE(engine->apply(engine::act::RemoveTrack{track}));
  }
}

}  // namespace
}  // namespace tarvane::workers::test
