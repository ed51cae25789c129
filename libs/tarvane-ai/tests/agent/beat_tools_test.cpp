// Cutting on the beats through the agent loop over the real sandbox engine: the
// model asks for a music clip's beats, reads where they fell from the tool's
// answer and the project description, and cuts the B-roll on one of them.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "agent/sandbox_engine_test.hpp"
#include "tarvane/ai/agent/agent_loop.hpp"
#include "tarvane/ai/agent/sandbox_editor.hpp"
#include "tarvane/models/id_counters.hpp"

namespace tarvane::ai::agent::beat_tools {
namespace {

using nlohmann::json;
constexpr models::Rational kRate{30, 1};

using agent::testing::tool_answer;
using agent::testing::tool_calls_turn;

class BeatToolsTest : public agent::testing::SandboxEngineTest {
 protected:
  // V1: 10 s of B-roll; A1: 10 s of clicks at 120 bpm from 0.25 s, made by the ffmpeg tool.
  void SetUp() override {
    const auto clicks = *dir_ / "clicks.wav";
    const std::string make =
        "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
        "\"aevalsrc='gte(t,0.25)*lt(mod(t-0.25,0.5),0.01)*sin(2*PI*1000*t)':s=44100:d=10\" -ac 2 "
        "'" +
        clicks.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    models::Project p = models::Project::new_("beats", kRate);
    const auto video = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    const auto audio = p.timeline.add_track(models::Track::new_(models::TrackKind::Audio, "A1"));
    models::MediaSource broll;
    broll.id = models::next_media_id();
    broll.path = *dir_ / "broll.mp4";
    broll.width = 1920;
    broll.height = 1080;
    broll.frame_rate = kRate;
    broll.duration = {300, kRate};
    const auto broll_media = p.insert_media(broll);
    models::MediaSource music;
    music.id = models::next_media_id();
    music.path = clicks;
    music.frame_rate = kRate;
    music.duration = {300, kRate};
    music.has_audio = true;
    const auto music_media = p.insert_media(music);
    broll_ = *p.add_clip(video, broll_media, {{0, kRate}, {300, kRate}}, {0, kRate});
    music_ = *p.add_clip(audio, music_media, {{0, kRate}, {300, kRate}}, {0, kRate});
    engine_->replace_project(std::move(p));
  }

  AgentRunResult go(const std::string& prompt) {
    SandboxEditor editor(*engine_, applied_, nullptr, {}, {});
    return run(provider_, editor, selection_, {}, prompt, {}, cancel_, {});
  }

  models::ClipId broll_, music_;
  agent::testing::TurnScript provider_;
  std::vector<AppliedEdit> applied_;
  EditorSelection selection_{{}, 0.0, std::nullopt, std::nullopt};
  std::atomic<bool> cancel_{false};
};

// The model could detect the beats and not see them ("ok: detected beats on
// clip 2"), so its cut on the third beat was a guess.
TEST_F(BeatToolsTest, TheModelCutsTheBRollOnTheThirdBeatItWasTold) {
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"a", "detect_beats", {{"clip", music_.value}}}});
  });
  double third = 0.0;
  provider_.turns.push_back([&](const std::vector<ConversationMessage>& messages) {
    std::smatch found;
    const std::regex grid{R"(: (\d+) beats, every ([0-9.]+)s from ([0-9.]+)s on the timeline$)"};
    EXPECT_TRUE(std::regex_search(tool_answer(messages), found, grid)) << tool_answer(messages);
    if (found.empty()) return ChatTurn{"I cannot see the beats.", {}, FinishReason::Stop};
    EXPECT_EQ(found[1], "20");
    third = std::stod(found[3]) + 2.0 * std::stod(found[2]);
    return tool_calls_turn({{"b", "split_clip", {{"clip", broll_.value}, {"at", third}}},
                            {"c", "describe_project", json::object()}});
  });
  provider_.turns.push_back([&](const std::vector<ConversationMessage>& messages) {
    // The description has them too, for the prompts after this one.
    const json project = json::parse(tool_answer(messages)).at("project");
    bool described = false;
    for (const auto& track : project.at("tracks")) {
      for (const auto& clip : track["clips"]) {
        if (clip.at("id") != music_.value) continue;
        described = clip.contains("beats");
        if (!described) continue;
        EXPECT_EQ(clip["beats"].at("count"), 20);
        EXPECT_NEAR(clip["beats"].at("first_seconds").get<double>(), 0.25, 1.0 / 30);
        EXPECT_NEAR(clip["beats"].at("every_seconds").get<double>(), 0.5, 0.002);
      }
    }
    EXPECT_TRUE(described);
    return ChatTurn{"Cut on the third beat.", {}, FinishReason::Stop};
  });

  const auto result = go("cut the b-roll on the third beat of the music");
  ASSERT_FALSE(result.failed()) << std::get<status::Failed>(result.status).reason;
  EXPECT_NEAR(third, 1.25, 1.0 / 30);
  const auto& timeline = engine_->project().timeline;
  const auto pieces = timeline.track(*timeline.track_of_clip(broll_))->clips_sorted();
  ASSERT_EQ(pieces.size(), 2u);
  // The cut on the frame of the third click (1.25 s, frame 37 or 38).
  EXPECT_NEAR(static_cast<double>(pieces[1]->timeline.start.value), 37.5, 1.0);
}

}  // namespace
}  // namespace tarvane::ai::agent::beat_tools
