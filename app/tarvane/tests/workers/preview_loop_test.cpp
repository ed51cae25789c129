// The run loop: batching, coalescing, live previews and frame delivery.

#include <cstdlib>
#include <functional>

#include "tarvane/models/persist.hpp"
#include "worker_fixture.hpp"
#include "workers/assistant_bridge.hpp"
#include "workers/projection.hpp"

namespace tarvane::workers::test {
namespace {

using support::LogCapture;

class PreviewLoopTest : public WorkerTest {};

TEST_F(PreviewLoopTest, QueuedFramesRenderOnceAtTheLastTickThenPrefetch) {
  const auto track = add_track();
  add_clip(track, add_media(), 0, 100);
  std::vector<PreviewCommand> queue;
  for (int i = 0; i <= 10; ++i) queue.push_back(cmd::Frame{i * 3});
  serve(std::move(queue));
  EXPECT_EQ(rendered, (std::vector<std::int64_t>{30}));
  EXPECT_EQ(prefetched, (std::vector<std::int64_t>{31, 32, 33, 34}));
  EXPECT_EQ(poster->count<post::PreviewFrame>(), 1u);
}

TEST_F(PreviewLoopTest, PrefetchStopsAtTheTimelineEnd) {
  const auto track = add_track();
  add_clip(track, add_media(), 0, 10);
  serve({cmd::Frame{7}});
  EXPECT_EQ(prefetched, (std::vector<std::int64_t>{8, 9}));
  prefetched.clear();
  serve({cmd::Frame{12}});
  EXPECT_TRUE(prefetched.empty());
}

TEST_F(PreviewLoopTest, PlaybackStepsRenderAsPlaybackAndWarmNothingAheadOnceTicksPassUnshown) {
  const auto track = add_track();
  add_clip(track, add_media(), 0, 100);
  struct Batch {
    std::vector<std::int64_t> ticks;
    bool playing;
    bool warms;  // after the one render of the batch
  };
  const std::vector<Batch> batches{
      {{10}, true, true},           // the first step after Space
      {{11}, true, true},           // kept up
      {{12, 13, 14}, true, false},  // two ticks passed over
      {{15}, true, true},           // caught up
      {{17}, true, false},          // one passed over
      {{30}, false, true},          // a seek
      {{33}, true, true},           // playing from the seek
      {{34, 36}, false, true},      // seeks passing ticks over
  };
  for (const Batch& b : batches) {
    SCOPED_TRACE(b.ticks.back());
    rendered.clear();
    rendered_as_playback.clear();
    prefetched.clear();
    std::vector<PreviewCommand> queue;
    for (const std::int64_t tick : b.ticks) queue.push_back(cmd::Frame{tick, b.playing});
    serve(std::move(queue));
    EXPECT_EQ(rendered, (std::vector<std::int64_t>{b.ticks.back()}));
    EXPECT_EQ(rendered_as_playback, (std::vector<bool>{b.playing}));
    EXPECT_EQ(!prefetched.empty(), b.warms);
    EXPECT_FALSE(engine->playback_step);
  }
}

TEST_F(PreviewLoopTest, OverrideInsideAFrameBatchIsAppliedBeforeTheOneRender) {
  models::ClipTransform moved;
  moved.scale = 2.0f;
  serve({cmd::Frame{3}, cmd::Override{"7", 4, moved}, cmd::Frame{9}});
  EXPECT_EQ(rendered, (std::vector<std::int64_t>{9}));
  ASSERT_TRUE(rendered_override.has_value());
  EXPECT_EQ(rendered_override->first, models::ClipId{7});
  EXPECT_EQ(rendered_override->second.scale, 2.0f);
}

TEST_F(PreviewLoopTest, OverridesOfALiveBatchCoalesceToTheLatest) {
  std::vector<PreviewCommand> queue;
  for (int i = 1; i <= 20; ++i) {
    models::ClipTransform tr;
    tr.rotation = static_cast<float>(i);
    queue.push_back(cmd::Override{"5", i, tr});
  }
  serve(std::move(queue));
  EXPECT_EQ(rendered, (std::vector<std::int64_t>{20}));
  ASSERT_TRUE(rendered_override.has_value());
  EXPECT_EQ(rendered_override->second.rotation, 20.0f);
  EXPECT_TRUE(prefetched.empty());  // no decoding ahead during a drag
}

TEST_F(PreviewLoopTest, UnparsableOverrideKeepsThePreviousOne) {
  struct Case {
    std::string clip;
    bool refused;
    std::uint64_t expected;
  };
  const std::vector<Case> cases{{"abc", true, 3}, {"-3", true, 3}, {"+", true, 3}, {"+12", false, 12}};
  for (const Case& c : cases) {
    engine->transform_override = std::pair{models::ClipId{3}, models::ClipTransform{}};
    LogCapture logs;
    handle_transform_override(*engine, cmd::Override{c.clip, 0, {}});
    EXPECT_EQ(logs.contains("transform override ignored: unparsable clip id"), c.refused) << c.clip;
    EXPECT_EQ(engine->transform_override->first.value, c.expected) << c.clip;
  }
}

TEST_F(PreviewLoopTest, GeneratorPreviewsCoalesceAndAnEditInBetweenAppliesThePendingOneFirst) {
  const auto track = add_track(models::TrackKind::Text);
  auto out = engine->apply(engine::act::AddGenerated{track, models::Generator::Text{"a", {}}, {t(0), t(10)}});
  ASSERT_TRUE(out.has_value());
  const std::string clip = id(out->change()->id);
  auto text = [](std::string s) { return models::Generator{models::Generator::Text{std::move(s), {}}}; };
  LogCapture logs;
  serve({cmd::PreviewGenerator{clip, text("b"), 1}, cmd::PreviewGenerator{clip, text("c"), 2},
         cmd::SetGenerator{clip, text("stored")}, cmd::PreviewGenerator{clip, text("d"), 3},
         cmd::PreviewGenerator{clip, text("e"), 4}});
  EXPECT_EQ(rendered, (std::vector<std::int64_t>{4}));
  // The stored content is the committed one; the preview shows the last live one.
  EXPECT_EQ(clip_text(models::ClipId{*parse_id(clip)}), "stored");
  ASSERT_TRUE(engine->generator_override().has_value());
  EXPECT_EQ(engine->generator_override()->second, text("e"));
  EXPECT_TRUE(logs.contains("updated generated clip content"));
}

TEST_F(PreviewLoopTest, EditOpenerRendersOnceAtTheCurrentTickAndLeavesTheRestToLaterRounds) {
  const auto track = add_track();
  const auto c = add_clip(track, add_media(), 0, 10);
  state.current_tick = 6;
  serve({cmd::MoveClip{id(c), id(track), 0, 20, cmd::EditMode::Overwrite}, cmd::AddMarker{"m", "red", 2}});
  EXPECT_EQ(rendered, (std::vector<std::int64_t>{6}));  // AddMarker does not render
  EXPECT_EQ(span(c).first, 20);
}

TEST_F(PreviewLoopTest, DeleteMediaRendersOnlyWhenItRemovesClips) {
  EXPECT_TRUE(renders_after(cmd::DeleteMedia{"1", cmd::MediaClips::Remove}));
  EXPECT_FALSE(renders_after(cmd::DeleteMedia{"1", cmd::MediaClips::Keep}));
  EXPECT_FALSE(renders_after(cmd::Save{}));
  EXPECT_TRUE(renders_after(cmd::Paste{}));
}

// A committed edit of what the frame shows brings a new frame at the
// playhead on its own, whichever control sent it (a typed size, a reset, an
// assistant plan), not only after a live preview.
TEST_F(PreviewLoopTest, EveryCommittedEditOfThePictureRendersThePlayhead) {
  const auto track = add_track(models::TrackKind::Sticker);
  models::Generator::Shape rect;
  rect.width = 200;
  rect.height = 100;
  auto out = engine->apply(engine::act::AddGenerated{track, models::Generator{rect}, {t(0), t(10)}});
  ASSERT_TRUE(out.has_value());
  const std::string clip = id(out->change()->id);
  models::Generator::Shape wide = rect;
  wide.width = 600;
  ctx.hooks.apply_agent_plan = [&](engine::Engine& e, const AgentPlan&, bool,
                                   WorkerContext&) -> AgentPlanOutcome {
    if (!e.apply(engine::act::SetGenerator{models::ClipId{*parse_id(clip)}, models::Generator{rect}})) {
      return std::unexpected(std::string("refused"));
    }
    return {};
  };
  struct Case {
    std::string name;
    std::function<PreviewCommand()> command;
  };
  const std::vector<Case> cases{
      {"typed size", [&] { return PreviewCommand{cmd::ResizeShape{clip, 600, 100}}; }},
      {"reset size", [&] { return PreviewCommand{cmd::ResizeShape{clip, 200, 200}}; }},
      {"content", [&] { return PreviewCommand{cmd::SetGenerator{clip, models::Generator{wide}}}; }},
      {"assistant plan",
       [&] {
         auto [reply, answer] = support::make_channel<AgentPlanOutcome>();
         return PreviewCommand{cmd::ApplyAgentPlan{std::move(reply), std::make_shared<const AgentPlan>()}};
       }},
  };
  for (const Case& c : cases) {
    rendered.clear();
    state.current_tick = 4;
    const std::uint64_t before = engine->revision();
    serve({c.command()});
    EXPECT_NE(engine->revision(), before) << c.name;
    EXPECT_EQ(rendered, (std::vector<std::int64_t>{4})) << c.name;
  }
}

TEST_F(PreviewLoopTest, ClearOverrideEndsBothLiveOverrides) {
  engine->transform_override = std::pair{models::ClipId{4}, models::ClipTransform{}};
  engine->set_preview_override(std::pair{models::ClipId{4}, models::Generator{}});
  serve({cmd::ClearOverride{5}});
  EXPECT_FALSE(engine->transform_override.has_value());
  EXPECT_FALSE(engine->generator_override().has_value());
  EXPECT_EQ(rendered, (std::vector<std::int64_t>{5}));
}

TEST_F(PreviewLoopTest, RefusedPostsAreLoggedAndTheWorkerGoesOn) {
  poster->fail = true;
  LogCapture logs;
  serve({cmd::Frame{1}, cmd::Undo{}, cmd::Frame{2}});
  serve({cmd::Frame{3}});
  EXPECT_TRUE(logs.contains("failed to deliver preview frame to UI: event loop is not running"));
  EXPECT_TRUE(logs.contains("failed to publish project projection to UI: event loop is not running"));
  EXPECT_EQ(rendered, (std::vector<std::int64_t>{2, 3}));
}

TEST_F(PreviewLoopTest, RenderFailureIsLoggedAndNothingIsDelivered) {
  ctx.frames = FrameSource(
      [](engine::Engine&,
         const models::RationalTime&) -> engine::EngineResult<engine::PreviewFrame> {
        return std::unexpected(engine::EngineError::preview("no device"));
      },
      [](engine::Engine&, const models::RationalTime&) {});
  LogCapture logs;
  serve({cmd::Frame{3}});
  EXPECT_TRUE(logs.contains("preview frame failed: "));
  EXPECT_EQ(poster->count<post::PreviewFrame>(), 0u);
}

TEST_F(PreviewLoopTest, TheEngineRendersARealFrame) {
  ctx.frames = FrameSource();
  serve({cmd::Frame{0}});
  const auto frames = poster->all<post::PreviewFrame>();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].frame.rgba.size(), std::size_t{frames[0].frame.width} * frames[0].frame.height * 4);
  EXPECT_GT(frames[0].frame.width, 0u);
}

TEST(PreviewWorkerRun, StartsAnswersAndEndsWhenEverySenderIsGone) {
  const auto dir = temp_dir("tarvane-workers-run");
  engine::EngineConfig config;
  config.cache_dir = dir / "cache";
  config.cache_max_bytes = 1 << 20;
  auto [tx, rx] = support::make_channel<PreviewCommand>();
  auto [ready_tx, ready_rx] = support::make_channel<PreviewReady>();
  WorkerContext ctx;
  auto poster = std::make_shared<RecordingPoster>();
  ctx.sink.poster = poster;
  tx.reset();
  LogCapture logs;
  thread_main(config, rx, ready_tx, ctx);
  ready_tx.reset();
  const auto ready = ready_rx.try_recv();
  ASSERT_TRUE(ready.has_value());
  EXPECT_EQ(ready->duration_ticks, 0);
  EXPECT_EQ(ready->tl_rate, (models::Rational{24, 1}));
  EXPECT_EQ(poster->count<post::Projection>(), 1u);
  EXPECT_FALSE(logs.contains("preview worker exited"));
  std::filesystem::remove_all(dir);
}

// An opened project reaches the window with its rows built on the worker,
// as the window would build them, and its first picture is out before the
// recent projects are written, which may wait on the disk.
TEST_F(PreviewLoopTest, AnOpenedProjectsRowsAndPictureGoOutBeforeItsRecentEntryIsWritten) {
  const auto track = add_track();
  add_clip(track, add_media(), 0, 100);
  add_clip(track, add_media(), 100, 50);
  const auto path = dir_ / "p.tarvane";
  ASSERT_TRUE(models::persist::write_project(engine->project(), path));
  poster->clear();
  std::size_t frames_before = 0;
  std::size_t pushes = 0;
  ctx.sink.push_recent = [&](const std::filesystem::path& project) {
    frames_before = poster->count<post::PreviewFrame>();
    ++pushes;
    return std::vector{project};
  };
  serve({cmd::Open{path}});
  EXPECT_EQ(pushes, 1u);
  EXPECT_EQ(frames_before, 1u);
  ASSERT_EQ(poster->count<post::RecentProjects>(), 1u);
  EXPECT_EQ(poster->all<post::RecentProjects>()[0].paths, std::vector{path});
  const auto projections = poster->all<post::Projection>();
  ASSERT_EQ(projections.size(), 1u);
  ASSERT_NE(projections[0].built, nullptr);
  const ProjectionState& built = projections[0].built->state;
  ASSERT_EQ(built.project.timeline.tracks.size(), 1u);
  EXPECT_EQ(built.project.timeline.tracks[0].clips.size(), 2u);
  EXPECT_EQ(built.project, build_projection(projections[0].snapshot).project);
  // The window builds the next projection on the cache that came with it.
  ProjectionCache& cache = projections[0].built->cache;
  EXPECT_EQ(build_projection(projections[0].snapshot, cache).row_stamps, built.row_stamps);
}

// Space right after a project opens finds the first ticks' pictures warmed,
// as after a seek; an edit's picture warms nothing more.
TEST_F(PreviewLoopTest, AProjectOpenedWarmsTheTicksAfterItsPictureOnceItsRecentEntryIsWritten) {
  const auto track = add_track();
  add_clip(track, add_media(), 0, 100);
  const auto path = dir_ / "p.tarvane";
  ASSERT_TRUE(models::persist::write_project(engine->project(), path));
  std::optional<std::size_t> warmed_before_recents;
  ctx.sink.push_recent = [&](const std::filesystem::path& project) {
    warmed_before_recents = prefetched.size();
    return std::vector{project};
  };
  struct Case {
    const char* what;
    PreviewCommand command;
    bool warms;
  };
  std::vector<Case> cases;
  cases.push_back({"open", cmd::Open{path}, true});
  cases.push_back({"restore", cmd::RestoreAutosave{path, std::nullopt, nullptr}, true});
  cases.push_back({"undo", cmd::Undo{}, false});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    rendered.clear();
    prefetched.clear();
    serve({std::move(c.command)});
    ASSERT_EQ(rendered.size(), 1u);
    const std::int64_t shown = rendered[0];
    const std::vector<std::int64_t> ahead{shown + 1, shown + 2, shown + 3, shown + 4};
    EXPECT_EQ(prefetched, c.warms ? ahead : std::vector<std::int64_t>{});
  }
  EXPECT_EQ(warmed_before_recents, std::optional<std::size_t>(0));
}

TEST(PreviewWorkerRun, EngineFailureClosesTheReplyUnsent) {
  const auto dir = temp_dir("tarvane-workers-run");
  engine::EngineConfig config;
  config.cache_dir = dir / "cache";
  auto [tx, rx] = support::make_channel<PreviewCommand>();
  auto [ready_tx, ready_rx] = support::make_channel<PreviewReady>();
  LogCapture logs;
  // No Vulkan driver to be found: the engine cannot be built.
  ::setenv("VK_DRIVER_FILES", "/nonexistent/tarvane_icd.json", 1);
  ::setenv("VK_ICD_FILENAMES", "/nonexistent/tarvane_icd.json", 1);
  thread_main(config, rx, std::move(ready_tx), WorkerContext{});
  ::unsetenv("VK_DRIVER_FILES");
  ::unsetenv("VK_ICD_FILENAMES");
  EXPECT_TRUE(logs.contains("preview worker exited: no GPU adapter available"));
  EXPECT_FALSE(ready_rx.recv().has_value());  // closed, nothing sent
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarvane::workers::test
