// The runtime module as the editor loads it: the module carries its own copy
// of the support library, and must still wait on the hold the program's window
// sets while the player plays, and its worker's rows must build on with the
// program's.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/cli_fixtures.hpp"
#include "runtime/runtime.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/models/project.hpp"
#include "tarvane/support/background_hold.hpp"
#include "tarvane/support/process_state.hpp"
#include "workers/projection.hpp"
#include "workers/worker_context.hpp"

namespace tarvane {
namespace {

// The projections the worker posts, waited for as the window's event loop
// would receive them.
class ProjectionPoster : public workers::UiPoster {
 public:
  std::expected<void, std::string> post(workers::UiPost message) override {
    if (auto* projection = std::get_if<workers::post::Projection>(&message)) {
      std::lock_guard lock(mutex_);
      projections_.push_back(std::move(*projection));
      arrived_.notify_all();
    }
    return {};
  }
  // The first projection from the `from`th on that `wanted` accepts, waited
  // for within a minute, and its place.
  template <class Wanted>
  std::optional<std::pair<workers::post::Projection, std::size_t>> first(std::size_t from,
                                                                         Wanted wanted) {
    std::unique_lock lock(mutex_);
    std::optional<std::pair<workers::post::Projection, std::size_t>> found;
    (void)arrived_.wait_for(lock, std::chrono::minutes(1), [&] {
      for (std::size_t i = from; i < projections_.size() && !found; ++i)
        if (wanted(projections_[i])) found.emplace(projections_[i], i);
      return found.has_value();
    });
    return found;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<workers::post::Projection> projections_;
};

TEST(RuntimeModule, TheLoadedModuleWaitsOnTheHoldTheWindowSets) {
  runtime::release();
  const auto loaded = runtime::get();
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const runtime::Runtime& module = **loaded;

  EXPECT_EQ(&module.process_state(), &support::process_state());
  support::hold_background_work(true, support::BackgroundHolder::playback);
  EXPECT_NE(module.process_state().background_holders, 0U);
  support::hold_background_work(false, support::BackgroundHolder::playback);
  EXPECT_EQ(module.process_state().background_holders, 0U);
}

// The first projection of a project opened is built on the module's worker
// and the window builds the next ones on its rows, keeping each row whose
// stamp it holds already: an edit right after opening (a roll of the first
// cut, as a person fixing the first cut of an interview does) must show.
TEST(RuntimeModule, AnEditRightAfterOpeningShowsInTheRowsTheWindowBuildsOnTheWorkers) {
  runtime::release();
  const auto loaded = runtime::get();
  ASSERT_TRUE(loaded.has_value()) << loaded.error();
  const runtime::Runtime& module = **loaded;

  cli::testing::TempFolder folder("tarvane-module-rows");
  const models::Rational rate{24, 1};
  const auto ticks = [&](std::int64_t n) { return models::RationalTime{n, rate}; };
  models::Project project = models::Project::new_("interview", rate);
  const models::TrackId track =
      project.timeline.add_track(models::Track::new_(models::TrackKind::Video, "V1"));
  models::MediaSource take;
  take.path = folder.path() / "take.mp4";
  take.width = 320;
  take.height = 180;
  take.frame_rate = rate;
  take.duration = ticks(480);
  const models::MediaId media = project.insert_media(take);
  const auto first = project.add_clip(track, media, {ticks(0), ticks(48)}, ticks(0));
  const auto second = project.add_clip(track, media, {ticks(96), ticks(48)}, ticks(48));
  ASSERT_TRUE(first && second);
  const auto file = folder.path() / "interview.tarvane";
  ASSERT_TRUE(models::persist::write_project(project, file).has_value());

  auto poster = std::make_shared<ProjectionPoster>();
  workers::WorkerContext ctx;
  ctx.sink.poster = poster;
  engine::EngineConfig config;
  config.cache_dir = folder.path() / "cache";
  auto [commands, received] = support::make_channel<workers::PreviewCommand>();
  auto [ready_tx, ready] = support::make_channel<workers::PreviewReady>();
  std::jthread worker(
      [&module, config, rx = std::move(received), ready_tx = std::move(ready_tx), ctx]() mutable {
        module.preview_main(std::move(config), std::move(rx), std::move(ready_tx), std::move(ctx));
      });
  // The worker ends once its commands do, before it is joined.
  struct Closing {
    support::Sender<workers::PreviewCommand>& commands;
    ~Closing() { commands.reset(); }
  } closing{commands};
  ASSERT_TRUE(ready.recv_for(std::chrono::minutes(1)).has_value());

  commands.send(workers::cmd::Open{file});
  const auto opened = poster->first(0, [&](const workers::post::Projection& p) {
    return p.snapshot.project_path == file.string();
  });
  ASSERT_TRUE(opened.has_value());
  ASSERT_TRUE(opened->first.built) << "the opened project's rows are built on the worker";
  workers::ProjectionCache cache = std::move(opened->first.built->cache);

  commands.send(workers::cmd::CutEdit{.kind = workers::cmd::CutEditKind::Roll,
                                      .clip = std::to_string(first->value),
                                      .other = std::to_string(second->value),
                                      .tick = 60});
  const auto rolled =
      poster->first(opened->second + 1, [](const workers::post::Projection&) { return true; });
  ASSERT_TRUE(rolled.has_value());
  const workers::ProjectSnapshot& after = rolled->first.snapshot;
  ASSERT_EQ(after.project->clip(*first)->timeline.end_value(), 60);
  // As the window builds it, and afresh.
  const workers::ProjectionState shown = workers::build_projection(after, cache);
  EXPECT_EQ(shown.project, workers::build_projection(after).project);
  // The window keeps each row whose stamp it holds as it drew it: the rows
  // the roll changed have stamps of their own.
  const workers::ProjectionState& was = opened->first.built->state;
  const auto& tracks = shown.project.timeline.tracks;
  ASSERT_EQ(tracks.size(), was.project.timeline.tracks.size());
  for (std::size_t r = 0; r < tracks.size(); ++r) {
    const auto& rows = tracks[r].clips;
    const auto& rows_before = was.project.timeline.tracks[r].clips;
    ASSERT_EQ(rows.size(), rows_before.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (shown.row_stamps[r][i] == was.row_stamps[r][i]) {
        EXPECT_TRUE(rows[i] == rows_before[i])
            << "row " << i << " of track " << r << " kept though changed";
      }
    }
  }
}

}  // namespace
}  // namespace tarvane
