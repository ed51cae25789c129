// Replaying an assistant plan on the live engine: one undo step, ids of
// items the plan created followed from the sandbox to the live project, and
// a failing step that leaves the project exactly as it was.

#include <fstream>
#include <thread>

#include "worker_fixture.hpp"
#include "workers/assistant_bridge.hpp"

namespace tarvane::workers::test {
namespace {

namespace wire = ai::wire;
using ai::agent::AppliedEdit;
using ai::agent::CreatedItem;
using ai::agent::PlanReply;

// Sandbox numbers that the live project does not use.
constexpr std::uint64_t kSandboxTrack = 9'000'001;
constexpr std::uint64_t kSandboxClip = 9'000'002;

class AssistantBridgeTest : public WorkerTest {
 protected:
  // add a video track, put the media on it, move that clip to 2 s: the
  // second and third steps name the sandbox's track and clip.
  std::vector<PlanStep> three_steps(models::MediaId media) const {
    return {
        {{CreatedItem::Kind::Track, kSandboxTrack}, wire::WireEdit{wire::AddTrack{wire::WireTrackKind::Video, "B-roll", {}}}},
        {{CreatedItem::Kind::Clip, kSandboxClip},
         wire::WireEdit{wire::AddClip{kSandboxTrack, media.value, 0.0, 1.0, 0.0}}},
        {{CreatedItem::Kind::Nothing, 0}, wire::WireEdit{wire::MoveClip{kSandboxClip, kSandboxTrack, 2.0}}},
    };
  }
};

TEST_F(AssistantBridgeTest, PlanIsOneUndoStepAndFollowsCreatedIds) {
  const models::MediaId media = add_media();
  const models::Project before = engine->project();
  const std::size_t depth = undo_depth();
  support::LogCapture logs;

  const AgentPlanOutcome outcome = handle_apply_agent_plan(*engine, AgentPlan{three_steps(media)}, ctx.sink);

  ASSERT_TRUE(outcome.has_value()) << outcome.error();
  EXPECT_EQ(undo_depth(), depth + 1);
  // The clip the sandbox numbered kSandboxClip was moved under its live id.
  const auto& tracks = engine->project().timeline.tracks;
  const auto added =
      std::find_if(tracks.begin(), tracks.end(), [](const auto& entry) { return entry.second.name == "B-roll"; });
  ASSERT_NE(added, tracks.end());
  ASSERT_EQ(added->second.clips.size(), 1u);
  EXPECT_EQ(added->second.clips.begin()->second.timeline.start, t(48));
  EXPECT_TRUE(logs.contains("agent plan applied steps=3", "tarvane_ui::preview_worker"));
  // One projection per applied step, and one for the end.
  EXPECT_EQ(poster->count<post::Projection>(), 4u);

  ASSERT_TRUE(engine->undo());
  EXPECT_EQ(engine->project(), before);
}

TEST_F(AssistantBridgeTest, FailingStepRollsTheWholePlanBack) {
  const models::MediaId media = add_media();
  const models::Project before = engine->project();
  const std::size_t depth = undo_depth();
  struct Case {
    const char* name;
    std::vector<PlanStep> steps;
    std::string text;
  };
  std::vector<PlanStep> refused = three_steps(media);
  refused[1].edit = wire::WireEdit{wire::RemoveClip{kSandboxClip}};  // no such clip live
  std::vector<PlanStep> engine_error = three_steps(media);
  // The second clip overlaps the first on the same track: the engine refuses it.
  engine_error.insert(engine_error.begin() + 2, engine_error[1]);
  const Case cases[] = {
      {"validator", refused, "step 2/3: "},
      {"engine", engine_error, "step 3/4: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    poster->clear();
    const AgentPlanOutcome outcome = handle_apply_agent_plan(*engine, AgentPlan{c.steps}, ctx.sink);
    ASSERT_FALSE(outcome.has_value());
    EXPECT_TRUE(outcome.error().starts_with(c.text)) << outcome.error();
    EXPECT_GT(outcome.error().size(), c.text.size());
    // Said with the ids as the plan card and the chat name them.
    EXPECT_EQ(outcome.error().find("Id#"), std::string::npos) << outcome.error();
    EXPECT_EQ(engine->project(), before);
    EXPECT_EQ(undo_depth(), depth);
    EXPECT_FALSE(engine->history().group_open());
    // The user interface is told the state after the rollback.
    ASSERT_GE(poster->count<post::Projection>(), 1u);
    EXPECT_EQ(*poster->all<post::Projection>().back().snapshot.project, before);
  }
}

TEST_F(AssistantBridgeTest, EmptyPlanLeavesNoUndoStep) {
  const std::size_t depth = undo_depth();
  support::LogCapture logs;
  EXPECT_TRUE(handle_apply_agent_plan(*engine, AgentPlan{}, ctx.sink).has_value());
  EXPECT_EQ(undo_depth(), depth);
  EXPECT_TRUE(logs.contains("agent plan applied steps=0"));
}

// The assistant thread's side: requests travel through the real worker loop.
TEST_F(AssistantBridgeTest, LinkGetsSnapshotAndVerdictsThroughTheWorker) {
  const models::MediaId media = add_media();
  ctx.hooks.apply_agent_plan = make_apply_agent_plan();
  auto [tx, rx] = support::make_channel<PreviewCommand>();
  std::thread worker([&, rx = std::move(rx)] { workers::serve(*engine, rx, ctx, state); });
  AgentPreviewLink link([&tx](PreviewCommand c) { return tx.send(std::move(c)); });

  std::atomic<bool> cancel{false};
  const std::optional<ai::agent::ProjectCopy> copy = link.snapshot(cancel);
  const std::uint64_t made_in = copy ? copy->state : 0;
  std::vector<AppliedEdit> bad = three_steps(media);
  bad[2].edit = wire::WireEdit{wire::MoveClip{kSandboxClip, 777'777'777, 2.0}};
  const PlanReply refused = link.apply_plan(std::move(bad), made_in);
  const PlanReply applied = link.apply_plan(three_steps(media), made_in);
  tx.reset();
  worker.join();

  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(copy->project.media_pool.size(), 1u);
  EXPECT_EQ(refused.kind, PlanReply::Kind::Refused);
  EXPECT_TRUE(refused.text.starts_with("step 3/3: ")) << refused.text;
  EXPECT_EQ(applied.kind, PlanReply::Kind::Applied);

  // A worker that is gone answers nothing.
  AgentPreviewLink gone([](PreviewCommand) { return false; });
  EXPECT_FALSE(gone.snapshot(cancel).has_value());
  EXPECT_EQ(gone.apply_plan({}, made_in).kind, PlanReply::Kind::NotResponding);
}

// get_shots's wait: the link asks the worker for the item's scan and watches
// the live project and the analysis queue until the shots are there, the
// scan failed, or the wait is over, each said in words.
TEST_F(AssistantBridgeTest, AwaitedShotsArriveOrTheReasonTheyDidNotIsSaid) {
  const models::MediaId media = add_media();
  std::ofstream(engine->project().media(media)->path) << "picture";
  auto queue = std::make_shared<analysis_jobs::AnalysisQueue>();
  ctx.hooks.queue_analysis = [queue](analysis_jobs::JobRequest r) { return queue->push(std::move(r)); };
  auto [tx, rx] = support::make_channel<PreviewCommand>();
  std::thread worker([&, rx = std::move(rx)] { workers::serve(*engine, rx, ctx, state); });
  // The analysis thread, its results sent to the worker as the shell does.
  struct Sink final : analysis_jobs::AnalysisSink {
    explicit Sink(support::Sender<PreviewCommand>& to) : tx(to) {}
    void update(analysis_jobs::JobUpdate) override {}
    void store(analysis_jobs::JobOutcome o) override {
      (void)tx.send(cmd::StoreAnalysis{models::MediaId{o.input.media_id}, o.input.path, o.input.fingerprint,
                                       std::move(o.result.analysis), {}, o.unsaved});
    }
    support::Sender<PreviewCommand>& tx;
  };
  std::atomic<int> mode{0};  // 0: shots found; 1: a failure; 2: still running until stopped
  const std::vector<analysis_jobs::JobKind> kinds{
      {"find_shots", "Finding shots", "Could not find the shots of", analysis_jobs::JobPriority::Low,
       [&mode](const analysis_jobs::JobInput&, analysis_jobs::JobProgress& p)
           -> std::expected<analysis_jobs::JobResult, std::string> {
         if (mode == 1) return std::unexpected("decode failed");
         while (mode == 2 && !p.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
         return analysis_jobs::JobResult([](const models::AnalysisRef& now, models::FileFingerprint of) {
           return models::with_shots(now, of, std::vector<models::Shot>{{0, 10, 1, 1, ""}, {10, 30, 1, 1, ""}});
         });
       },
       false}};
  std::jthread analysis([&](std::stop_token stop) {
    analysis_jobs::run(queue, std::make_shared<Sink>(tx), kinds, stop);
  });
  AgentPreviewLink link([&tx](PreviewCommand c) { return tx.send(std::move(c)); }, {}, {},
                        [queue](std::uint64_t m, std::string_view kind) { return queue->status(m, kind); });
  link.shot_wait = std::chrono::seconds(1);
  std::atomic<bool> cancel{false};

  const auto found = link.await_shots(media, cancel);
  ASSERT_TRUE(found) << found.error();
  EXPECT_EQ(found->shots()->size(), 2U);

  const models::MediaId other = add_media();
  std::ofstream(engine->project().media(other)->path) << "picture";
  mode = 1;
  const auto failed = link.await_shots(other, cancel);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "Could not find the shots of media" + std::to_string(other.value) + ".mp4: decode failed");

  mode = 2;
  const auto waited = link.await_shots(other, cancel);
  ASSERT_FALSE(waited);
  EXPECT_EQ(waited.error(), "media" + std::to_string(other.value) +
                                ".mp4 is being scanned for shot changes now and was not done after 1 s; call "
                                "get_shots again to wait for it, or plan without its shots");
  EXPECT_TRUE(queue->status(other.value, "find_shots").pending);

  const models::MediaId gone = add_media();
  EXPECT_EQ(link.await_shots(gone, cancel).error(),
            "its file media" + std::to_string(gone.value) + ".mp4 cannot be read");
  queue->close();
  analysis.request_stop();
  analysis.join();
  tx.reset();
  worker.join();
}

}  // namespace
}  // namespace tarvane::workers::test
