// The tools that work from what the footage says, through the agent loop over the
// real sandbox engine: get_transcript reads the words where they play, remove_ranges
// cuts a sentence found in them, add_captions and remove_pauses make one plan step
// each, and every refusal is said in words.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "agent/sandbox_engine_test.hpp"
#include "tarvane/ai/agent/agent_loop.hpp"
#include "tarvane/ai/agent/sandbox_editor.hpp"
#include "tarvane/models/id_counters.hpp"

namespace tarvane::ai::agent::speech_tools {
namespace {

using nlohmann::json;
constexpr models::Rational kRate{30, 1};

using testing::tool_answer;
using testing::tool_calls_turn;

models::Transcript interview_words() {
  const std::pair<const char*, double> said[] = {{"Hello", 1.0}, {"everyone.", 1.5}, {"The", 3.0},  {"launch", 3.3},
                                                 {"is", 3.8},    {"in", 4.0},        {"May.", 4.2}, {"Thanks.", 6.0}};
  models::Transcript t{"en", {}};
  for (const auto& [word, at] : said) {
    const auto start = static_cast<std::int64_t>(at * 1e6);
    t.words.push_back({word, start, start + 400'000});
  }
  return t;
}

class SpeechToolsTest : public testing::SandboxEngineTest {
 protected:

  // V1: a 20 s interview that says the words above, then 5 s of B-roll without sound.
  void SetUp() override {
    models::Project p = models::Project::new_("speech", kRate);
    track_ = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    const auto media = [&](const char* name, bool sound) {
      models::MediaSource m;
      m.id = models::next_media_id();
      m.path = *dir_ / name;
      m.width = 1920;
      m.height = 1080;
      m.frame_rate = kRate;
      m.duration = {600, kRate};
      m.has_audio = sound;
      return p.insert_media(m);
    };
    interview_media_ = media("interview.mp4", true);
    const models::MediaId broll_media = media("broll.mp4", false);
    interview_ = *p.add_clip(track_, interview_media_, {{0, kRate}, {600, kRate}}, {0, kRate});
    broll_ = *p.add_clip(track_, broll_media, {{0, kRate}, {150, kRate}}, {600, kRate});
    engine_->replace_project(std::move(p));
  }
  // A track of `p` holding one clip of a 440 Hz tone, made by the ffmpeg tool
  // as `name`, heard while `sounds` (an expression of t in seconds) holds,
  // `frames` long.
  std::pair<models::TrackId, models::ClipId> add_tone(models::Project& p, const std::string& name,
                                                      const std::string& sounds,
                                                      std::int64_t frames) {
    const auto file = *dir_ / name;
    const std::string make = fmt::format(
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
        "\"aevalsrc='if({},0.5*sin(2*PI*440*t),0)':s=48000:d={}\" '{}'",
        sounds, static_cast<double>(frames) * kRate.den / kRate.num, file.string());
    EXPECT_EQ(std::system(make.c_str()), 0) << make;
    models::MediaSource m;
    m.id = models::next_media_id();
    m.path = file;
    m.frame_rate = kRate;
    m.duration = {frames, kRate};
    m.has_audio = true;
    const models::MediaId media = p.insert_media(m);
    const models::TrackId track =
        p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, name));
    const auto clip = p.add_clip(track, media, {{0, kRate}, {frames, kRate}}, {0, kRate});
    EXPECT_TRUE(clip);
    return {track, clip.value_or(models::ClipId{})};
  }
  void transcribe() { ASSERT_TRUE(engine_->set_media_analysis(interview_media_, models::with_transcript({}, {}, interview_words()))); }

  AgentRunResult go(const std::string& prompt) {
    SandboxEditor editor(*engine_, applied_, nullptr, {}, transcripts_);
    return run(provider_, editor, selection_, {}, prompt, {}, cancel_,
               [this](const AgentEvent& e) { events_.push_back(e); });
  }
  std::vector<const models::Clip*> clips() const { return engine_->project().timeline.track(track_)->clips_sorted(); }

  models::TrackId track_;
  models::MediaId interview_media_;
  models::ClipId interview_, broll_;
  testing::TurnScript provider_;
  std::vector<AppliedEdit> applied_;
  std::vector<AgentEvent> events_;
  EditorSelection selection_{{}, 0.0, std::nullopt, std::nullopt};
  std::atomic<bool> cancel_{false};
  SandboxEditor::TranscriptSource transcripts_;
};

TEST_F(SpeechToolsTest, TheSentenceAboutTheLaunchDateIsFoundInTheWordsAndCutAsOneStep) {
  transcribe();
  // The model reads the words, takes the sentence that says "launch" from the word after
  // a full stop to the next full stop, and cuts exactly that span.
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"a", "get_transcript", {{"clip_id", interview_.value}}}});
  });
  provider_.turns.push_back([&](const std::vector<ConversationMessage>& messages) {
    const json words = json::parse(tool_answer(messages))["words"];
    std::size_t first = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
      const std::string w = words[i]["word"];
      if (w == "launch") at = i;
      if (at == 0 && w.ends_with('.')) first = i + 1;
    }
    std::size_t last = at;
    while (!words[last]["word"].get<std::string>().ends_with('.')) ++last;
    return tool_calls_turn(
        {{"b",
          "remove_ranges",
          {{"clip_id", interview_.value},
           {"ranges", {{{"start", words[first]["start"]}, {"end", words[last]["end"]}}}}}}});
  });
  provider_.turns.push_back([](const auto&) { return ChatTurn{"Cut the sentence about the launch.", {}, FinishReason::Stop}; });

  const auto result = go("cut the sentence about the launch date");
  ASSERT_FALSE(result.failed()) << std::get<status::Failed>(result.status).reason;
  const std::string& system = std::get<message::System>(provider_.requests[0][0]).content;
  EXPECT_NE(system.find("\"transcribed\":true"), std::string::npos);
  EXPECT_EQ(tool_answer(provider_.requests[2])
                .rfind("ok: cut 3.00s\xe2\x80\x93"
                       "4.60s out of clip ",
                       0),
            0U)
      << tool_answer(provider_.requests[2]);
  ASSERT_EQ(result.plan.size(), 1U);
  ASSERT_EQ(applied_.size(), 1U);  // one step, replayed as such on the live project

  // 3.0 s to 4.6 s (frames 90 to 138) are gone, and the B-roll moved up by 1.6 s.
  const auto pieces = clips();
  ASSERT_EQ(pieces.size(), 3U);
  EXPECT_EQ(pieces[0]->timeline.start.value, 0);
  EXPECT_EQ(pieces[0]->timeline.duration.value, 90);
  EXPECT_EQ(pieces[1]->timeline.start.value, 90);
  EXPECT_EQ(pieces[1]->content.media()->source.start.value, 138);
  EXPECT_EQ(pieces[2]->id, broll_);
  EXPECT_EQ(pieces[2]->timeline.start.value, 600 - 48);
  // The words now heard: "Thanks." moved from 6.0 s to 4.4 s.
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"c",
                             "get_transcript",
                             {{"clip_id", pieces[1]->id.value}, {"start", 4.0}, {"end", 10.0}}}});
  });
  ASSERT_FALSE(go("what is said after the cut?").failed());
  EXPECT_EQ(tool_answer(provider_.requests.back()),
            json({{"clip_id", pieces[1]->id.value},
                  {"words", {{{"word", "Thanks."}, {"start", 4.4}, {"end", 4.8}}}}})
                .dump());
}

TEST_F(SpeechToolsTest, ASentenceOverACutBetweenTwoPiecesGoesWhole) {
  transcribe();
  // The interview was split between "launch" and "is" (frame 113); the model reads the words
  // of each piece and cuts the sentence from its first word to its last, naming the first piece.
  ASSERT_TRUE(engine_->apply(engine::act::SplitClip{interview_, {113, kRate}}));
  const models::ClipId second = clips()[1]->id;
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"a", "get_transcript", {{"clip_id", interview_.value}}},
                            {"b", "get_transcript", {{"clip_id", second.value}}}});
  });
  provider_.turns.push_back([&](const std::vector<ConversationMessage>& messages) {
    const json before = json::parse(tool_answer(messages, 2))["words"];
    const json after = json::parse(tool_answer(messages))["words"];
    const json& first = before[before.size() - 2];
    EXPECT_EQ(first["word"], "The");
    EXPECT_EQ(after[2]["word"], "May.");
    return tool_calls_turn(
        {{"c",
          "remove_ranges",
          {{"clip_id", interview_.value},
           {"ranges", {{{"start", first["start"]}, {"end", after[2]["end"]}}}}}}});
  });
  provider_.turns.push_back([](const auto&) {
    return ChatTurn{"Cut it.", {}, FinishReason::Stop};
  });

  const auto result = go("cut the sentence about the launch date");
  ASSERT_FALSE(result.failed()) << std::get<status::Failed>(result.status).reason;
  ASSERT_EQ(applied_.size(), 1U);
  // 3.0 s to 4.6 s (frames 90 to 138) are gone from both pieces: the B-roll moved up 1.6 s.
  const auto pieces = clips();
  ASSERT_EQ(pieces.size(), 3U);
  EXPECT_EQ(pieces[0]->timeline.duration.value, 90);
  EXPECT_EQ(pieces[1]->timeline.start.value, 90);
  EXPECT_EQ(pieces[1]->content.media()->source.start.value, 138);
  EXPECT_EQ(pieces[2]->id, broll_);
  EXPECT_EQ(pieces[2]->timeline.start.value, 600 - 48);
}

TEST_F(SpeechToolsTest, CaptionsAreOnePlanStepOnANewTextTrack) {
  transcribe();
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"a", "add_captions", json::object()}});
  });
  const auto result = go("caption the interview");
  ASSERT_FALSE(result.failed());
  ASSERT_EQ(applied_.size(), 1U);
  EXPECT_EQ(applied_[0].created.kind, CreatedItem::Kind::Track);
  const models::Track* text = engine_->project().timeline.track(models::TrackId{applied_[0].created.id});
  ASSERT_NE(text, nullptr);
  const auto captions = text->clips_sorted();
  ASSERT_EQ(captions.size(), 3U);  // three sentences
  EXPECT_EQ(captions[1]->timeline.start.value, 90);
  EXPECT_EQ(captions[1]->content.generated()->get_if<models::Generator::Text>()->content, "The launch is in May.");
  EXPECT_EQ(tool_answer(provider_.requests[1]),
            "ok: made captions from the speech of the timeline (track " +
                std::to_string(applied_[0].created.id) + ")");
}

TEST_F(SpeechToolsTest, AClipWithoutATranscriptIsTranscribedFirstAndTheChatSaysSo) {
  std::vector<models::MediaId> asked;
  transcripts_ = [&](models::MediaId media, const std::atomic<bool>&, const std::function<void()>& started)
      -> std::expected<models::AnalysisRef, std::string> {
    asked.push_back(media);
    if (asked.size() > 1)
      return std::unexpected(std::string("No speech server is set up. Add a [transcription] table to config.toml"));
    started();
    return models::with_transcript({}, {}, interview_words());
  };
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn(
        {{"a", "get_transcript", {{"clip_id", interview_.value}, {"end", 2.0}}}});
  });
  ASSERT_FALSE(go("what does the interview say first?").failed());
  EXPECT_EQ(asked, std::vector<models::MediaId>{interview_media_});
  ASSERT_FALSE(events_.empty());
  ASSERT_TRUE(std::holds_alternative<event::Status>(events_.front()));
  EXPECT_EQ(std::get<event::Status>(events_.front()).text,
            "Transcribing interview.mp4 to read what clip " + std::to_string(interview_.value) + " says\xe2\x80\xa6");
  EXPECT_EQ(json::parse(tool_answer(provider_.requests[1]))["words"].size(), 2U);

  // Without a server the model reads how the user names one.
  ASSERT_TRUE(engine_->set_media_analysis(interview_media_, {}));
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"b", "get_transcript", {{"clip_id", interview_.value}}}});
  });
  ASSERT_FALSE(go("and now?").failed());
  EXPECT_EQ(tool_answer(provider_.requests.back()),
            "rejected: clip " + std::to_string(interview_.value) +
                " has no transcript yet: No speech server is set up. Add a [transcription] table "
                "to config.toml");
}

TEST_F(SpeechToolsTest, RefusalsAreSaidInWordsAndChangeNothing) {
  const std::string interview = std::to_string(interview_.value);
  const std::string broll = std::to_string(broll_.value);
  struct Case {
    const char* tool;
    json arguments;
    std::string said;
  };
  const Case cases[] = {
      {"get_transcript", {{"clip_id", "x"}}, "clip_id must be a clip's id, a whole number"},
      {"get_transcript", {{"clip_id", 999}}, "no clip 999 on the timeline"},
      {"get_transcript", {{"clip_id", interview_.value}, {"start", 5}, {"end", 4}}, "end must come after start"},
      {"get_transcript", {{"clip_id", broll_.value}}, "clip " + broll + "'s file has no sound: it says nothing"},
      {"get_transcript", {{"clip_id", interview_.value}},
       "clip " + interview + " has no transcript yet: this editor does not transcribe speech"},
      {"remove_ranges", {{"clip_id", interview_.value}, {"ranges", json::array()}},
       "remove_ranges needs at least one range"},
      {"remove_ranges", {{"clip_id", interview_.value}, {"ranges", {{{"start", 4}, {"end", 3}}}}},
       "the range 4s to 3s is empty: end must come after start"},
      {"remove_ranges", {{"clip_id", interview_.value}, {"ranges", {{{"start", 30}, {"end", 31}}}}},
       "the range 30s to 31s is not inside clip " + interview + " (0s to 20s)"},
      {"remove_ranges", {{"clip_id", interview_.value}, {"ranges", {{{"start", 1}}}}},
       "invalid arguments for remove_ranges: missing field `end`"},
      {"add_captions", {{"clip_ids", {interview_.value}}},
       "none of these clips has a transcript yet: call get_transcript on them to have them transcribed first"},
      {"add_captions", {{"clip_ids", {interview_.value, interview_.value}}}, "clip " + interview + " is named twice"},
      {"remove_pauses", {{"min_pause", 0.5}, {"margin", 0.3}},
       "margin must be at least 0 and less than half of min_pause (0.5s), so that something is cut (got 0.3)"},
      {"remove_pauses", {{"min_pause", 0}}, "min_pause must be between 0.1 and 60 seconds (got 0)"},
      {"remove_pauses", {{"clip_ids", {broll_.value}}}, "none of these clips plays sound"},
  };
  std::vector<ToolCall> all;
  for (std::size_t i = 0; i < std::size(cases); ++i) all.push_back({"c" + std::to_string(i), cases[i].tool, cases[i].arguments});
  provider_.turns.push_back([&](const auto&) { return tool_calls_turn(all); });
  const models::Timeline before = engine_->project().timeline;
  ASSERT_FALSE(go("try everything").failed());
  const auto& messages = provider_.requests.at(1);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(tool_answer(messages, std::size(cases) - i), "rejected: " + cases[i].said)
        << cases[i].tool << " " << i;
  EXPECT_EQ(engine_->project().timeline, before);
  EXPECT_TRUE(applied_.empty());
}

TEST_F(SpeechToolsTest, PausesHeardInTheSoundAreCutLeavingTheMargins) {
  // 1 s of tone, 1.5 s of silence, 1 s of tone, 0.3 s of silence, 1 s of tone.
  models::Project p = engine_->project();
  const auto [audio, tone] =
      add_tone(p, "pauses.wav", "not(between(t,1,2.5)+between(t,3.5,3.8))", 144);
  engine_->replace_project(std::move(p));

  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"a", "remove_pauses", {{"clip_ids", {tone.value}}}}});
  });
  ASSERT_FALSE(go("remove the pauses").failed());
  ASSERT_EQ(applied_.size(), 1U);
  // The 1.5 s pause less 0.1 s each side: 1.3 s (39 frames) gone; the 0.3 s one stays.
  const auto pieces = engine_->project().timeline.track(audio)->clips_sorted();
  ASSERT_EQ(pieces.size(), 2U);
  EXPECT_NEAR(static_cast<double>(pieces[0]->timeline.duration.value), 33, 1);
  EXPECT_EQ(pieces[1]->timeline.start.value, pieces[0]->timeline.duration.value);
  EXPECT_NEAR(static_cast<double>(pieces[0]->timeline.duration.value + pieces[1]->timeline.duration.value), 144 - 39, 1);

  // Asked again of the two pieces, which play one after the other: none is
  // left, said as such, not as music under them.
  const std::uint64_t first = pieces[0]->id.value;
  const std::uint64_t second = pieces[1]->id.value;
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"b", "remove_pauses", {{"clip_ids", {first, second}}}}});
  });
  ASSERT_FALSE(go("remove the pauses again").failed());
  EXPECT_EQ(tool_answer(provider_.requests.back()),
            "rejected: no pause longer than 0.6s was found, so nothing was cut");
  EXPECT_EQ(applied_.size(), 1U);
}

// Over the whole timeline a pause is a time when every clip is quiet: the
// host's silence while the guest answers stays (it took the answer, and each
// one's silence the other's words). Music that never stops leaves no pause,
// said with the way out, and once its track is locked the pauses go.
TEST_F(SpeechToolsTest, APauseOfTheWholeTimelineIsATimeWhenEveryClipIsQuiet) {
  models::Project p = engine_->project();
  ASSERT_TRUE(p.timeline.remove_track(track_));
  const auto recording = [&](const char* name, const char* when) {
    return add_tone(p, name, when, 309).first;
  };
  // Host 0.5-2.5 s and 7.3-8.4 s, guest 3.2-7.0 s, music throughout.
  const models::TrackId host = recording("host.wav", "between(t,0.5,2.5)+between(t,7.3,8.4)");
  const models::TrackId guest = recording("guest.wav", "between(t,3.2,7.0)");
  const models::TrackId music = recording("music.wav", "1");
  engine_->replace_project(std::move(p));
  const auto length = [&](models::TrackId track) {
    std::int64_t sum = 0;
    for (const models::Clip* c : engine_->project().timeline.track(track)->clips_sorted())
      sum += c->timeline.duration.value;
    return sum;
  };

  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"a", "remove_pauses", json::object()}});
  });
  ASSERT_FALSE(go("remove the pauses").failed());
  EXPECT_EQ(tool_answer(provider_.requests.at(1)),
            "rejected: no pause longer than 0.6s was found in which all the clips are quiet, so "
            "nothing was cut; "
            "music or a steady hum under the speech leaves none: name only the clips of speech in "
            "clip_ids, or "
            "lock the track of the music under them");
  EXPECT_TRUE(applied_.empty());

  models::Project locked = engine_->project();
  locked.timeline.track_mut(music)->locked = true;
  engine_->replace_project(std::move(locked));
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"b", "remove_pauses", json::object()}});
  });
  ASSERT_FALSE(go("remove the pauses").failed());
  ASSERT_EQ(applied_.size(), 1U);
  // Both quiet 2.5-3.2 s and 8.4-10.3 s, less 0.1 s beside the sound: 0.5 s
  // and 1.8 s, 69 frames at 30 (within a frame each), gone from both voices alike.
  EXPECT_NEAR(static_cast<double>(309 - length(host)), 69, 2);
  EXPECT_EQ(length(guest), length(host));
  EXPECT_EQ(length(music), 309);
}

}  // namespace
}  // namespace tarvane::ai::agent::speech_tools
