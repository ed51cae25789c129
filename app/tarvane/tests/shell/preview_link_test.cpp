// The shell's link to the preview worker: command mapping, the round trip
// that waits for queued commands, and the poster that writes into the globals.

#include "shell/preview_link.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <thread>

#include "globals/globals.hpp"

namespace tarvane::shell {
namespace {

namespace wc = workers::cmd;

TEST(PreviewLink, MapsEveryShellCommandOntoTheWorkersCommand) {
  const auto save_here = to_preview_command(command::Save{"/p/a.tarvane"});
  ASSERT_TRUE(std::holds_alternative<wc::Save>(save_here));
  EXPECT_EQ(std::get<wc::Save>(save_here).path, std::filesystem::path("/p/a.tarvane"));
  const auto save_current = to_preview_command(command::Save{});
  ASSERT_TRUE(std::holds_alternative<wc::Save>(save_current));
  EXPECT_FALSE(std::get<wc::Save>(save_current).path.has_value());

  const auto import = to_preview_command(command::ImportMedia{"/m/clip.mp4"});
  ASSERT_TRUE(std::holds_alternative<wc::ImportMedia>(import));
  EXPECT_EQ(std::get<wc::ImportMedia>(import).path, "/m/clip.mp4");

  const auto relink = to_preview_command(command::RelinkMedia{"12", "/m/new.mp4"});
  ASSERT_TRUE(std::holds_alternative<wc::RelinkMedia>(relink));
  EXPECT_EQ(std::get<wc::RelinkMedia>(relink).media, "12");
  EXPECT_EQ(std::get<wc::RelinkMedia>(relink).path, std::filesystem::path("/m/new.mp4"));

  const auto exp = to_preview_command(command::Export{"/o/out.mp4", 720u, std::nullopt, 18});
  ASSERT_TRUE(std::holds_alternative<wc::Export>(exp));
  EXPECT_EQ(std::get<wc::Export>(exp).path, std::filesystem::path("/o/out.mp4"));
  EXPECT_EQ(std::get<wc::Export>(exp).height, std::optional<std::uint32_t>(720u));
  EXPECT_FALSE(std::get<wc::Export>(exp).fps.has_value());
  EXPECT_EQ(std::get<wc::Export>(exp).crf, 18);

  const auto restore = to_preview_command(command::RestoreAutosave{"/a/slot.json", std::nullopt});
  ASSERT_TRUE(std::holds_alternative<wc::RestoreAutosave>(restore));
  EXPECT_EQ(std::get<wc::RestoreAutosave>(restore).autosave, std::filesystem::path("/a/slot.json"));

  // The payload-free kinds.
  EXPECT_TRUE(std::holds_alternative<wc::Autosave>(to_preview_command(command::Autosave{})));
  EXPECT_TRUE(std::holds_alternative<wc::NewSession>(to_preview_command(command::NewSession{})));
  EXPECT_TRUE(
      std::holds_alternative<wc::CancelExport>(to_preview_command(command::CancelExport{})));
  EXPECT_TRUE(std::holds_alternative<wc::Open>(to_preview_command(command::Open{"/p/b.tarvane"})));
  EXPECT_TRUE(std::holds_alternative<wc::RelinkFromFolder>(
      to_preview_command(command::RelinkFromFolder{"/m"})));
}

TEST(PreviewLink, WaitsForTheWorkerToReachEveryQueuedCommand) {
  auto [tx, rx] = support::make_channel<workers::PreviewCommand>();
  PreviewLink link(std::move(tx));
  std::thread worker([rx = std::move(rx)] {
    while (auto command = rx.recv()) {
      if (auto* snapshot = std::get_if<wc::AgentSnapshot>(&*command))
        (void)snapshot->reply.send(models::Project{});
    }
  });
  EXPECT_TRUE(link.send(command::Autosave{}));
  EXPECT_TRUE(link.wait_until_handled(std::chrono::seconds(10)));
  link.close();
  worker.join();
  EXPECT_FALSE(link.send(command::Autosave{}));
  // Nobody left to wait for.
  EXPECT_TRUE(link.wait_until_handled(std::chrono::seconds(10)));
}

TEST(PreviewLink, GivesUpWhenTheWorkerDoesNotAnswer) {
  auto [tx, rx] = support::make_channel<workers::PreviewCommand>();
  PreviewLink link(std::move(tx));
  EXPECT_FALSE(link.wait_until_handled(std::chrono::milliseconds(20)));
  ASSERT_TRUE(rx.try_recv().has_value());  // the request was queued, not lost
}

TEST(GlobalsPoster, WritesTheWorkersPostsIntoTheGlobalsOnTheUiThread) {
  globals::Globals g;
  auto bridge = std::make_shared<UiBridge>();
  bridge->open(QApplication::instance());
  GlobalsPoster poster(bridge, g);
  QSignalSpy saved(g.editor_state.get(), &globals::EditorState::save_finished);

  workers::ProjectSnapshot snapshot;
  snapshot.project_title = "trip.tarvane";
  snapshot.project_path = "/p/trip.tarvane";
  snapshot.has_path = true;
  snapshot.dirty = true;
  snapshot.can_undo = true;
  std::thread from_worker([&poster, snapshot] {
    EXPECT_TRUE(poster.post(workers::post::Projection{snapshot}).has_value());
    EXPECT_TRUE(poster.post(workers::post::SessionError{"could not open the project"}).has_value());
    EXPECT_TRUE(poster.post(workers::post::SaveFinished{true}).has_value());
    EXPECT_TRUE(poster.post(workers::post::SessionGeneration{}).has_value());
    workers::ExportStateUpdate update;
    update.exporting = true;
    update.frames_done = 5;
    update.total_frames = 10;
    EXPECT_TRUE(poster.post(workers::post::ExportState{update}).has_value());
  });
  from_worker.join();
  // Nothing is written before the event loop runs the posts.
  EXPECT_EQ(g.editor_state->project_title(), QString());
  QApplication::processEvents();

  EXPECT_EQ(g.editor_state->project_title(), QStringLiteral("trip.tarvane"));
  EXPECT_EQ(g.editor_state->project_path(), QStringLiteral("/p/trip.tarvane"));
  EXPECT_TRUE(g.editor_state->has_project_path());
  EXPECT_TRUE(g.editor_state->project_dirty());
  EXPECT_TRUE(g.editor_state->can_undo());
  EXPECT_EQ(g.editor_state->error_message(), QStringLiteral("could not open the project"));
  ASSERT_EQ(saved.count(), 1);
  EXPECT_TRUE(saved.first().first().toBool());
  EXPECT_EQ(g.editor_state->session_generation(), 1);
  EXPECT_TRUE(g.export_state->exporting());
  EXPECT_FLOAT_EQ(g.export_state->progress(), 0.5f);

  bridge->close();
  const auto refused = poster.post(workers::post::SaveFinished{false});
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), "the event loop has already ended");
}

// The export dialog's bar never runs past its end, whatever the counts.
TEST(GlobalsPoster, ExportProgressIsCappedAndCountsAreClamped) {
  struct Case {
    std::uint64_t done, total;
    float progress;
    int shown_done, shown_total;
  };
  const Case cases[] = {
      {5, 10, 0.5f, 5, 10},
      {12, 10, 1.0f, 12, 10},
      {0, 0, 0.0f, 0, 0},
      {3000000000ULL, 3000000000ULL, 1.0f, 2147483647, 2147483647},
  };
  globals::Globals g;
  auto bridge = std::make_shared<UiBridge>();
  bridge->open(QApplication::instance());
  GlobalsPoster poster(bridge, g);
  for (const Case& c : cases) {
    workers::ExportStateUpdate update;
    update.exporting = true;
    update.frames_done = c.done;
    update.total_frames = c.total;
    ASSERT_TRUE(poster.post(workers::post::ExportState{update}).has_value());
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(g.export_state->progress(), c.progress) << c.done << "/" << c.total;
    EXPECT_EQ(g.export_state->frames_done(), c.shown_done) << c.done;
    EXPECT_EQ(g.export_state->frames_total(), c.shown_total) << c.total;
  }
  bridge->close();
}

}  // namespace
}  // namespace tarvane::shell
