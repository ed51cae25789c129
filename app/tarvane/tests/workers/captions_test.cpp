// Captions from speech through the preview worker: the words as the cut
// clips play them, one caption text clip each on a new text track, one undo
// step, and a notice either way.

#include <fstream>

#include "worker_fixture.hpp"

namespace tarvane::workers::test {
namespace {

class CaptionsTest : public WorkerTest {
 protected:
  void transcribe(models::MediaId m) {
    auto& p = const_cast<models::Project&>(engine->project());
    models::Transcript t{"en",
                         {{"Our", 1'000'000, 1'300'000},
                          {"launch", 1'400'000, 1'900'000},
                          {"is", 2'000'000, 2'200'000},
                          {"in", 2'300'000, 2'400'000},
                          {"June.", 2'500'000, 3'000'000},
                          {"Thanks", 4'000'000, 4'500'000},
                          {"everyone.", 4'600'000, 5'200'000}}};
    p.media_pool[m].analysis = models::AnalysisRef(models::MediaAnalysis{{}, std::move(t), {}});
  }
  // Texts and tick spans of the clips of the timeline's text tracks.
  std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> captions() const {
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> out;
    for (const auto& [id, track] : engine->project().timeline.tracks) {
      if (track.kind != models::TrackKind::Text) continue;
      for (const models::Clip* c : track.clips_sorted())
        out.emplace_back(clip_text(c->id), c->timeline.start.value, c->timeline.end_value());
    }
    return out;
  }
};

TEST_F(CaptionsTest, CaptionsFollowTheWordsAsTheCutClipPlaysThem) {
  const models::MediaId m = add_media(3000, true);
  const models::TrackId video = add_track(models::TrackKind::Video);
  const models::TrackId audio = add_track(models::TrackKind::Audio);
  const models::ClipId v = add_clip(video, m, 0, 240);
  const models::ClipId a = add_clip(audio, m, 0, 240);
  run(cmd::Link{{id(v), id(a)}, {}});
  run(cmd::CaptionsFromSpeech{{id(v)}, {}});
  ASSERT_EQ(poster->all<post::SessionNotice>().size(), 1u);
  EXPECT_EQ(poster->all<post::SessionNotice>()[0].title, "Captions from speech");
  EXPECT_EQ(poster->all<post::SessionNotice>()[0].message,
            "The selected clips have not been transcribed yet: choose Transcribe in the clip menu first.");
  EXPECT_TRUE(captions().empty());

  transcribe(m);
  // "is in" cut out (2.0-2.5 s): "June." is heard at 2.0 s and the rest
  // half a second sooner.
  run(cmd::RemoveRanges{id(v), {{2.0, 2.5}}, {}});
  const std::size_t depth = undo_depth();
  const std::size_t tracks = engine->project().timeline.tracks.size();
  run(cmd::CaptionsFromSpeech{{}, {}});
  EXPECT_EQ(undo_depth(), depth + 1);
  EXPECT_EQ(engine->project().timeline.tracks.size(), tracks + 1);
  // The picture and its sound say each word once; 24 ticks a second.
  using C = std::tuple<std::string, std::int64_t, std::int64_t>;
  EXPECT_EQ(captions(), (std::vector<C>{{"Our launch June.", 24, 60}, {"Thanks everyone.", 84, 113}}));
  EXPECT_EQ(poster->all<post::SessionNotice>().back().message, "Made 2 captions.");
  run(cmd::Undo{});
  EXPECT_TRUE(captions().empty());
  EXPECT_EQ(engine->project().timeline.tracks.size(), tracks);

  // Twice as fast: the first piece's words at half their time (the sound
  // is what is heard, so it is the sound that is retimed).
  for (const models::ClipId piece : {v, a}) {
    auto fast = engine->apply(engine::act::SetClipSpeed{piece, {2, 1}, false, models::LaterClips::Stay});
    ASSERT_TRUE(fast) << fast.error().message();
  }
  run(cmd::CaptionsFromSpeech{{id(v)}, {}});
  ASSERT_FALSE(captions().empty());
  EXPECT_EQ(captions().front(), (C{"Our launch", 12, 36}));
}

// The last words said just before the end of the interview: their caption
// is held on screen no later than the last picture, where it would have
// made the program longer by a stretch of black under it.
TEST_F(CaptionsTest, TheLastCaptionIsHeldNoLaterThanTheTimelinesEnd) {
  const models::MediaId m = add_media(3000, true);
  transcribe(m);
  // 4.5 s: "Thanks" is the last word heard, from 4.0 s.
  add_clip(add_track(models::TrackKind::Video), m, 0, 108);
  const std::int64_t end = engine->project().timeline.duration().value;
  run(cmd::CaptionsFromSpeech{{}, {}});
  ASSERT_FALSE(captions().empty());
  EXPECT_EQ(captions().back(),
            (std::tuple<std::string, std::int64_t, std::int64_t>{"Thanks", 96, 108}));
  EXPECT_EQ(engine->project().timeline.duration().value, end);
}

TEST_F(CaptionsTest, ASubRipFileImportedBecomesCaptionClipsAndAMalformedOneIsRefusedByLine) {
  const auto good = dir_ / "talk.SRT";
  std::ofstream(good, std::ios::binary) << "1\r\n00:00:01,000 --> 00:00:02,500\r\nOur launch\r\nis in June.\r\n\r\n"
                                          "2\r\n00:00:03,000 --> 00:00:04,000\r\nThanks.\r\n";
  const std::size_t depth = undo_depth();
  run(cmd::ImportMedia{good.string()});
  EXPECT_EQ(undo_depth(), depth + 1);
  using C = std::tuple<std::string, std::int64_t, std::int64_t>;
  EXPECT_EQ(captions(), (std::vector<C>{{"Our launch\nis in June.", 24, 60}, {"Thanks.", 72, 96}}));
  EXPECT_TRUE(engine->project().media_pool.empty());
  EXPECT_EQ(poster->all<post::SessionNotice>().back().message, "2 captions from talk.SRT.");

  const auto bad = dir_ / "bad.srt";
  std::ofstream(bad, std::ios::binary) << "1\n00:00:01,000 --> 00:00:02,000\nA\n\n2\n00:00:03,000 -> 00:00:04,000\nB\n";
  run(cmd::ImportMedia{bad.string()});
  ASSERT_EQ(poster->count<post::ImportFailed>(), 1u);
  EXPECT_EQ(poster->all<post::ImportFailed>()[0].reason,
            "it is not a SubRip caption file: line 6: \"00:00:03,000 -> 00:00:04,000\" is not the cue's times "
            "(00:00:01,000 --> 00:00:02,500)");
  EXPECT_EQ(undo_depth(), depth + 1);
}

// Two cameras of one answer made one multicam clip and cut to the second,
// whose file was not transcribed: the captions still say every word the
// clip is heard saying, from the first camera's sound, asked of the timeline
// or of one piece; heard from the second, they wait for its transcript.
TEST_F(CaptionsTest, AMulticamClipIsCaptionedFromTheAngleItIsHeardFrom) {
  const models::MediaId wide = add_media(3000, true);
  const models::MediaId close = add_media(3000, true);
  transcribe(wide);
  const models::TrackId lane = add_track(models::TrackKind::Video);
  const models::ClipId a = add_clip(lane, wide, 0, 144);
  const models::ClipId b = add_clip(add_track(models::TrackKind::Video), close, 0, 144);
  run(cmd::MulticamEdit{cmd::MulticamEditKind::Make, {id(a), id(b)}});
  run(cmd::CaptionsFromSpeech{{}, {}});
  const auto uncut = captions();
  ASSERT_EQ(uncut.size(), 2u);
  run(cmd::Undo{});
  const models::ClipId whole = engine->project().timeline.track(lane)->clips_sorted().front()->id;
  run(cmd::MulticamEdit{cmd::MulticamEditKind::CutToAngle, {id(whole)}, 48, 1});
  ASSERT_EQ(engine->project().timeline.track(lane)->clips.size(), 2u);
  run(cmd::CaptionsFromSpeech{{}, {}});
  EXPECT_EQ(captions(), uncut);
  run(cmd::Undo{});
  // Asked of one piece, from the clip menu of the second camera's, the whole clip.
  const models::ClipId close_piece =
      engine->project().timeline.track(lane)->clips_sorted().back()->id;
  run(cmd::CaptionsFromSpeech{{id(close_piece)}, {}});
  EXPECT_EQ(captions(), uncut);
  run(cmd::Undo{});
  run(cmd::MulticamEdit{cmd::MulticamEditKind::AudioAngle, {id(whole)}, 0, 1});
  run(cmd::CaptionsFromSpeech{{}, {}});
  EXPECT_TRUE(captions().empty());
  EXPECT_EQ(poster->all<post::SessionNotice>().back().message,
            "No clip on the timeline has been transcribed yet: choose Transcribe in the clip menu "
            "first.");
}

// Words cut out in the Transcript panel take the captions that said only
// them along: cut by time, a caption held on screen past its word went on
// showing it over the pause after.
TEST_F(CaptionsTest, ACaptionOfWordsCutOutGoesWithThem) {
  const models::MediaId m = add_media(3000, true);
  const models::ClipId v = add_clip(add_track(models::TrackKind::Video), m, 0, 240);
  auto& p = const_cast<models::Project&>(engine->project());
  p.media_pool[m].analysis = models::AnalysisRef(
      models::MediaAnalysis{{},
                            models::Transcript{"en",
                                               {{"Hello", 1'000'000, 1'400'000},
                                                {"world.", 2'400'000, 2'800'000},
                                                {"Good", 4'000'000, 4'300'000},
                                                {"bye.", 4'400'000, 4'800'000}}},
                            {}});
  run(cmd::CaptionsFromSpeech{{id(v)}, {}});
  const auto before = captions();
  using C = std::tuple<std::string, std::int64_t, std::int64_t>;
  ASSERT_EQ(before.size(), 3u);
  ASSERT_EQ(std::get<0>(before[2]), "Good bye.");
  // The words' spans as the panel sends them, in ticks (24 a second).
  const cmd::ClipSpan hello{id(v), 24, 34}, world{id(v), 57, 68}, good{id(v), 96, 104},
      bye{id(v), 106, 115};
  struct Case {
    const char* name;
    std::vector<cmd::ClipSpan> cut;
    std::vector<std::string> left;  // the captions' texts
  };
  const Case cases[] = {
      {"a caption's one word", {world}, {"Hello", "Good bye."}},
      {"one of a caption's two words", {good}, {"Hello", "world.", "Good bye."}},
      {"two captions' words at once", {hello, world}, {"Good bye."}},
      // The caption runs on across the join, once.
      {"a word inside a caption", {bye}, {"Hello", "world.", "Good bye."}},
  };
  for (const bool linkage : {true, false}) {
    run(cmd::ToggleLinkage{linkage});
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (linkage ? "" : ", links off"));
      const std::size_t depth = undo_depth();
      run(cmd::RemoveClipSpans{c.cut, {}});
      EXPECT_EQ(undo_depth(), depth + 1);
      std::vector<std::string> texts;
      for (const C& caption : captions()) texts.push_back(std::get<0>(caption));
      EXPECT_EQ(texts, c.left);
      // What is left keeps to its words: the last caption moves back by the cut.
      std::int64_t cut = 0;
      for (const cmd::ClipSpan& s : c.cut) cut += s.end_tick - s.start_tick;
      if (c.cut.front().start_tick < std::get<1>(before[2])) {
        EXPECT_EQ(std::get<1>(captions().back()), std::get<1>(before[2]) - cut);
      }
      run(cmd::Undo{});
      EXPECT_EQ(captions(), before);
    }
  }
}

}  // namespace
}  // namespace tarvane::workers::test
