// The shot tools through the agent loop over the real sandbox engine: the project
// description carries the shots found, get_shots gives them in full, split_at_shots
// splits at them, and a scripted conversation places the shots it picked from
// get_shots, to the frame, in the project as saved and read again.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <filesystem>

#include "agent/sandbox_engine_test.hpp"
#include "tarvane/ai/agent/agent_loop.hpp"
#include "tarvane/ai/agent/sandbox_editor.hpp"
#include "tarvane/models/id_counters.hpp"
#include "tarvane/decoder/video/thumbnail.hpp"
#include "tarvane/models/persist.hpp"

namespace tarvane::ai::agent {
namespace {

using nlohmann::json;
// Media and timeline positions in these tests are frame counts at this rate, while the tools speak
// in seconds: 600 frames are 20 s, and a shot from frame 480 starts at 16.0 s.
constexpr models::Rational kRate{30, 1};

using testing::tool_answer;
using testing::tool_calls_turn;

// Gtest makes a new fixture object for each test, so the script, the applied edits and the shot
// source start empty, but the engine is shared by the suite and still holds what the last test
// left there. SetUp therefore replaces the whole project before each test.
class ShotToolsTest : public testing::SandboxEngineTest {
 protected:
  // V1: a 20 s interview; V2: 20 s of B-roll whose file holds five 4 s shots.
  void SetUp() override {
    models::Project p = models::Project::new_("shots", kRate);
    interview_track_ = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
    broll_track_ = p.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V2"));
    // Only the description of a source is registered, so the path need not lead to a file. The
    // picture test is the one that writes broll.mp4; the others work from the numbers here and the
    // shots set below.
    const auto media = [&](const char* name) {
      models::MediaSource m;
      m.id = models::next_media_id();
      m.path = *dir_ / name;
      m.width = 1920;
      m.height = 1080;
      m.frame_rate = kRate;
      m.duration = {600, kRate};
      return p.insert_media(m);
    };
    interview_media_ = media("interview.mp4");
    broll_media_ = media("broll.mp4");
    // Both clips start at source frame 0 and timeline frame 0, so a source frame and its timeline
    // frame are the same number. The expectations on split points and on the time looked at rely
    // on this.
    interview_ = *p.add_clip(interview_track_, interview_media_, {{0, kRate}, {600, kRate}}, {0, kRate});
    broll_ = *p.add_clip(broll_track_, broll_media_, {{0, kRate}, {600, kRate}}, {0, kRate});
    engine_->replace_project(std::move(p));
    // Frames run from start to end, each shot starting where the one before ends. The first
    // fraction is the steadiness. The street is steadiest of all at 0.99, so a choice by
    // steadiness alone, without reading the descriptions, would place the wrong shot.
    std::vector<models::Shot> shots = {
        {0, 120, 0.90f, 0.8f, "a red mug on a wooden table"},   {120, 240, 0.20f, 0.7f, "a red mug, the camera shaking"},
        {240, 360, 0.99f, 0.9f, "a street with cars"},          {360, 480, 0.70f, 0.6f, "a hand lifts the red mug"},
        {480, 600, 0.95f, 0.9f, "the red mug close up, steam rising"},
    };
    // The B-roll alone gets an analysis. The interview stays without one, which the tests of
    // refusals and of scanning on demand need.
    ASSERT_TRUE(engine_->set_media_analysis(broll_media_, models::with_shots({}, {}, std::move(shots))));
  }

  // Each call makes a new editor over the same engine, so what a second run in a test still knows
  // comes from the engine. The shot source is handed over here: a test that wants one must set it
  // before calling.
  AgentRunResult go(const std::string& prompt, bool vision = false) {
    SandboxEditor editor(*engine_, applied_, nullptr, shot_source_);
    AgentRunOptions options;
    options.vision = vision;
    return run(provider_, editor, selection_, {}, prompt, options, cancel_, [](const AgentEvent&) {});
  }
  // The pointers lead into `p`, so they are good only while that project lives and its track is
  // unchanged.
  std::vector<const models::Clip*> clips_on(const models::Project& p, models::TrackId track) const {
    return p.timeline.track(track)->clips_sorted();
  }

  models::TrackId interview_track_, broll_track_;
  models::MediaId interview_media_, broll_media_;
  models::ClipId interview_, broll_;
  // Requests pile up over all runs of a test: with one turn of tools per run, the first run fills
  // 0 and 1 and the next one 2 and 3. Later runs are read with back(), or after clearing the list.
  testing::TurnScript provider_;
  std::vector<AppliedEdit> applied_;
  EditorSelection selection_{{}, 0.0, std::nullopt, std::nullopt};
  std::atomic<bool> cancel_{false};
  // Left empty, it makes get_shots answer that this editor does not scan footage.
  SandboxEditor::ShotSource shot_source_;
};

TEST_F(ShotToolsTest, TheThreeSteadiestShotsOfTheMugArePlacedToTheFrameAndSaved) {
  // The model reads the B-roll's shots, keeps the mug's, takes the three steadiest and
  // places exactly their parts of the file over the interview, one after another.
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"c1", "get_shots", {{"clip_id", broll_.value}}}});
  });
  // The second turn computes its calls from the answer to the first, so a wrong time from
  // get_shots ends up as a wrong frame in the saved project. A refusal in place of JSON would make
  // the parse throw.
  provider_.turns.push_back([&](const std::vector<ConversationMessage>& messages) {
    json shots = json::parse(tool_answer(messages))["shots"];
    std::vector<json> mug;
    for (const auto& s : shots) {
      if (s["description"].get<std::string>().find("mug") != std::string::npos) mug.push_back(s);
    }
    // Four shots name the mug, at 0.90, 0.20, 0.70 and 0.95. Sorted they begin 0.95, 0.90, 0.70,
    // and the shaking one falls out.
    std::sort(mug.begin(), mug.end(), [](const json& a, const json& b) { return a["steadiness"] > b["steadiness"]; });
    // The removal comes first because the old clip fills V2 for the whole 20 s, where the new
    // clips are to go.
    std::vector<ToolCall> plan = {{"c2", "remove_clip", {{"clip", broll_.value}}}};
    double at = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      const double from = mug[i]["source_start"];
      const double to = mug[i]["source_end"];
      // The first pick runs from 16.0 s to 20.0 s of the file, so it is added with source_start
      // 16, source_duration 4 and start 0; the next two start at 4 and 8.
      plan.push_back({"c" + std::to_string(3 + i), "add_clip",
                      {{"track", broll_track_.value}, {"media", broll_media_.value}, {"source_start", from},
                       {"source_duration", to - from}, {"start", at}}});
      at += to - from;
    }
    return tool_calls_turn(plan);
  });
  provider_.turns.push_back([](const auto&) { return ChatTurn{"Placed the three steadiest mug shots.", {}, FinishReason::Stop}; });

  const auto result = go("use the three steadiest shots of the mug as B-roll over the interview");
  ASSERT_FALSE(result.failed()) << std::get<status::Failed>(result.status).reason;
  // The description the model read first gave the shots already.
  const std::string& system = std::get<message::System>(provider_.requests[0][0]).content;
  // The match is on compact JSON text. The steadiness is stored as a float, and 0.95f widened to
  // double is 0.949999988..., so the check below also holds the prompt to the short form.
  EXPECT_NE(system.find("\"description\":\"the red mug close up, steam rising\""), std::string::npos);
  EXPECT_NE(system.find("\"steadiness\":0.95"), std::string::npos);

  const auto path = *dir_ / "saved.tarvane";
  ASSERT_TRUE(models::persist::write_project(engine_->project(), path).has_value());
  auto saved = models::persist::read_project(path);
  ASSERT_TRUE(saved.has_value()) << saved.error().message();
  const auto placed = clips_on(*saved, broll_track_);
  ASSERT_EQ(placed.size(), 3U);
  // Start and length in source frames, in order of steadiness and not of time in the file.
  const std::pair<std::int64_t, std::int64_t> expected_source[] = {{480, 120}, {0, 120}, {360, 120}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& source = placed[i]->content.media()->source;
    EXPECT_EQ(source.start.value, expected_source[i].first) << i;
    EXPECT_EQ(source.duration.value, expected_source[i].second) << i;
    EXPECT_EQ(placed[i]->timeline.start.value, static_cast<std::int64_t>(120 * i)) << i;
    EXPECT_EQ(placed[i]->timeline.duration.value, 120) << i;
  }
  EXPECT_EQ(clips_on(*saved, interview_track_).size(), 1U);
  // The shots belong to the media, so they outlast the removal of the clip they were read through,
  // and the save as well.
  ASSERT_NE(saved->media(broll_media_)->analysis.shots(), nullptr);
  EXPECT_EQ(saved->media(broll_media_)->analysis.shots()->size(), 5U);
}

TEST_F(ShotToolsTest, SplitAtShotsSplitsAtEveryChangeAndRefusalsAreSaidInWords) {
  provider_.turns.push_back([&](const auto&) {
    return tool_calls_turn({{"a", "get_shots", {{"clip_id", interview_.value}}},
                  {"b", "get_shots", {{"clip_id", 999}}},
                  {"c", "split_at_shots", {{"clip_id", "x"}}},
                  {"d", "split_at_shots", {{"clip_id", broll_.value}}}});
  });
  const auto result = go("split the B-roll at its shots");
  ASSERT_FALSE(result.failed());
  // The answers close the second request in the order of the calls, so 4 from the end is call "a"
  // and 1 is call "d".
  const auto& answers = provider_.requests[1];
  const auto tool = [&](std::size_t from_end) { return std::get<message::Tool>(answers[answers.size() - from_end]).content; };
  EXPECT_EQ(tool(4), "rejected: clip " + std::to_string(interview_.value) +
                         " has no shots yet: this editor does not scan footage for shot changes");
  EXPECT_EQ(tool(3), "rejected: no clip 999 on the timeline");
  EXPECT_EQ(tool(2), "rejected: clip_id must be a clip's id, a whole number");
  // Five shots have four changes between them, at frames 120, 240, 360 and 480; the clip's own
  // ends are not counted.
  EXPECT_TRUE(tool(1).starts_with("ok: split clip " + std::to_string(broll_.value) + " at its 4 shot changes")) << tool(1);
  const auto pieces = clips_on(engine_->project(), broll_track_);
  ASSERT_EQ(pieces.size(), 5U);
  // The first piece keeps the id of the clip that was split.
  EXPECT_EQ(pieces[0]->id, broll_);
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(pieces[i]->timeline.start.value, static_cast<std::int64_t>(120 * i));
    EXPECT_EQ(pieces[i]->content.media()->source.start.value, static_cast<std::int64_t>(120 * i));
  }
  EXPECT_EQ(result.plan.size(), 4U);  // one split_clip step each, replayed on the live project
}

TEST_F(ShotToolsTest, GetShotsOfAClipNotScannedYetWaitsForItsScanOrSaysWhyNot) {
  std::vector<models::MediaId> asked;
  // The first scan finds two shots of 10 s and any later one fails, so the length of `asked` tells
  // both how often the editor asked and which answer it got.
  shot_source_ = [&](models::MediaId media, const std::atomic<bool>&) -> std::expected<models::AnalysisRef, std::string> {
    asked.push_back(media);
    if (asked.size() > 1) return std::unexpected(std::string("Could not find the shots of interview.mp4: decode failed"));
    return models::with_shots({}, {}, std::vector<models::Shot>{{0, 300, 0.5f, 0.5f, ""}, {300, 600, 0.6f, 0.4f, ""}});
  };
  provider_.turns.push_back([&](const auto&) { return tool_calls_turn({{"a", "get_shots", {{"clip_id", interview_.value}}}}); });
  ASSERT_FALSE(go("what shots has the interview?").failed());
  const json shots = json::parse(tool_answer(provider_.requests.at(1)))["shots"];
  ASSERT_EQ(shots.size(), 2U);
  // Frame 300 at 30 frames a second.
  EXPECT_EQ(shots[1]["start"], 10.0);
  EXPECT_EQ(asked, std::vector<models::MediaId>{interview_media_});
  // Found once, the shots are the sandbox's: no second scan is asked for.
  provider_.turns.push_back([&](const auto&) { return tool_calls_turn({{"b", "get_shots", {{"clip_id", interview_.value}}}}); });
  ASSERT_FALSE(go("and again?").failed());
  EXPECT_EQ(asked.size(), 1U);

  // A scan that fails says so.
  ASSERT_TRUE(engine_->set_media_analysis(interview_media_, {}));
  // With the analysis emptied above, get_shots has to ask the source again, and this second
  // request is the one that fails.
  provider_.turns.push_back([&](const auto&) { return tool_calls_turn({{"c", "get_shots", {{"clip_id", interview_.value}}}}); });
  ASSERT_FALSE(go("and now?").failed());
  EXPECT_EQ(tool_answer(provider_.requests.back()),
            "rejected: clip " + std::to_string(interview_.value) +
                " has no shots yet: Could not find the shots of interview.mp4: decode failed");
}

TEST_F(ShotToolsTest, LookAtShowsTheModelThePictureInTheNextMessageOnlyWhenItTakesPictures) {
  // The B-roll's file: 20 s, red for the first 10 s, blue after.
  const auto file = *dir_ / "broll.mp4";
  // This needs an ffmpeg with libx264 on the path. The file goes where SetUp said the B-roll is,
  // and its 300 red and 300 blue frames match the 600 registered there.
  ASSERT_EQ(std::system(("ffmpeg -hide_banner -loglevel error -nostdin -y -filter_complex "
                         "\"color=red:s=640x360:r=30:d=10[a];color=blue:s=640x360:r=30:d=10[b];[a][b]concat=n=2:v=1:a=0,"
                         "format=yuv420p[o]\" -map \"[o]\" -c:v libx264 -preset veryfast '" +
                         file.string() + "'")
                            .c_str()),
            0);
  // A turn is used up when played, so each run needs its own. 12.5 s falls in the blue half, and
  // 99 s lies past the end of the 20 s clip.
  const auto look = [&] {
    provider_.turns.push_back([&](const auto&) {
      return tool_calls_turn({{"a", "look_at", {{"clip_id", broll_.value}, {"time", 12.5}}},
                              {"b", "look_at", {{"clip_id", broll_.value}, {"time", 99}}}});
    });
  };
  look();
  ASSERT_FALSE(go("what does the B-roll show at 12.5 s?", true).failed());
  // The request ends with the two tool answers and then a user message with the picture, hence the
  // offsets 3 and 2 below. The refused call adds no picture.
  const auto& second = provider_.requests.at(1);
  EXPECT_EQ(std::get<message::Tool>(second[second.size() - 3]).content,
            "ok: the picture of clip " + std::to_string(broll_.value) + " at 12.5s is in the next message");
  EXPECT_TRUE(std::get<message::Tool>(second[second.size() - 2]).content.starts_with("rejected: 99s is not inside clip"));
  const auto& shown = std::get<message::User>(second.back());
  ASSERT_EQ(shown.jpeg_pictures.size(), 1U);
  const auto jpeg_file = *dir_ / "shown.jpg";
  // The stream is a temporary, closed at the end of this statement, so the whole file is on disk
  // before it is decoded.
  std::ofstream(jpeg_file, std::ios::binary) << shown.jpeg_pictures[0];
  auto picture = decoder::video::decode_still_image(jpeg_file, 4096, 4096);
  ASSERT_TRUE(picture.has_value());
  // The 640x360 frame comes down to 512 wide in the same shape: 360 * 512 / 640 = 288.
  EXPECT_EQ(picture->width, 512U);
  EXPECT_EQ(picture->height, 288U);
  // Row 144, column 256, at four bytes a pixel: red is at offset 0 and blue at 2. The limits are
  // loose because both the video and the JPEG are lossy.
  const std::size_t middle = (std::size_t{144} * 512 + 256) * 4;
  EXPECT_GT(picture->pixels[middle + 2], 200) << "the blue half";
  EXPECT_LT(picture->pixels[middle], 60);

  provider_.requests.clear();
  look();
  ASSERT_FALSE(go("and now?", false).failed());
  // The last message is now a tool answer, so no picture followed. It answers the call for 99 s,
  // which shows that the refusal of pictures comes before the check of the time.
  const auto& refused = provider_.requests.at(1);
  EXPECT_EQ(std::get<message::Tool>(refused.back()).content,
            "rejected: the configured model takes no pictures, so it cannot look at the footage (vision = true "
            "in [ai] says it does)");
}

}  // namespace
}  // namespace tarvane::ai::agent
