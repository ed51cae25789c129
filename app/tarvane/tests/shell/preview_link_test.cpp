// The shell's link to the preview worker: the round trip that waits for
// queued commands, and the poster that writes into the globals.

#include "shell/preview_link.hpp"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <thread>

#include "globals/globals.hpp"

namespace tarvane::shell {
namespace {

namespace wc = workers::cmd;

TEST(CommandSender, WaitsForTheWorkerToReachEveryQueuedCommand) {
  auto [tx, rx] = support::make_channel<workers::PreviewCommand>();
  CommandSender sender(std::move(tx));
  std::thread worker([rx = std::move(rx)] {
    while (auto command = rx.recv()) {
      if (auto* snapshot = std::get_if<wc::AgentSnapshot>(&*command))
        (void)snapshot->reply.send(ai::agent::ProjectCopy{});
    }
  });
  EXPECT_TRUE(sender.send(wc::Autosave{}));
  EXPECT_TRUE(wait_until_handled(sender, std::chrono::seconds(90)));
  sender.close();
  worker.join();
  EXPECT_FALSE(sender.send(wc::Autosave{}));
  // Nobody left to wait for.
  EXPECT_TRUE(wait_until_handled(sender, std::chrono::seconds(90)));
}

TEST(CommandSender, GivesUpWhenTheWorkerDoesNotAnswer) {
  auto [tx, rx] = support::make_channel<workers::PreviewCommand>();
  CommandSender sender(std::move(tx));
  EXPECT_FALSE(wait_until_handled(sender, std::chrono::milliseconds(20)));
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
    EXPECT_TRUE(poster.post(workers::post::SessionGeneration{4}).has_value());
    const workers::ExportStateUpdate progress = workers::ExportStateUpdate::running(5, 10);
    EXPECT_TRUE(poster.post(workers::post::ExportState{progress}).has_value());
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
  EXPECT_EQ(g.editor_state->session_generation(), 4);
  EXPECT_TRUE(g.export_state->exporting());
  EXPECT_FLOAT_EQ(g.export_state->progress(), 0.5f);

  // A refused edit is said like a session error, and the refusals counted;
  // said while the error shows, it waits for the error's OK.
  EXPECT_EQ(g.editor_state->refused_edits(), 0);
  ASSERT_TRUE(poster.post(workers::post::EditRefused{"Couldn't move the clip: clip overlaps."}).has_value());
  QApplication::processEvents();
  EXPECT_EQ(g.editor_state->refused_edits(), 1);
  EXPECT_EQ(g.editor_state->error_message(), QStringLiteral("could not open the project"));
  g.editor_state->set_error_message(QString());  // the dialog's OK
  QApplication::processEvents();
  EXPECT_EQ(g.editor_state->error_message(),
            QStringLiteral("Couldn't move the clip: clip overlaps."));
  EXPECT_EQ(g.editor_state->notice_title(), QStringLiteral("Edit not possible"));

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
    const workers::ExportStateUpdate update = workers::ExportStateUpdate::running(c.done, c.total);
    ASSERT_TRUE(poster.post(workers::post::ExportState{update}).has_value());
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(g.export_state->progress(), c.progress) << c.done << "/" << c.total;
    EXPECT_EQ(g.export_state->frames_done(), c.shown_done) << c.done;
    EXPECT_EQ(g.export_state->frames_total(), c.shown_total) << c.total;
  }
  bridge->close();
}

// Failed imports that arrive while the error dialog lists failed imports
// join that dialog; once it is dismissed, the next failure starts a dialog
// of its own, and one that arrives while another message shows waits for it.
TEST(GlobalsPoster, FailedImportsGatherInOneErrorDialog) {
  globals::Globals g;
  auto bridge = std::make_shared<UiBridge>();
  bridge->open(QApplication::instance());
  GlobalsPoster poster(bridge, g);
  const auto fail = [&](const char* path, const char* reason) {
    ASSERT_TRUE(poster.post(workers::post::ImportFailed{path, reason}).has_value());
    QApplication::processEvents();
  };
  fail("/m/a.mp4", "the file is empty");
  EXPECT_EQ(g.editor_state->error_message(), QStringLiteral("Couldn't import /m/a.mp4: the file is empty"));
  fail("/m/b", "it is a folder, not a file");
  EXPECT_EQ(g.editor_state->error_message(),
            QStringLiteral("Couldn't import 2 files:\n/m/a.mp4: the file is empty\n/m/b: it is a folder, not a file"));

  g.editor_state->set_error_message(QString());  // the dialog's OK
  fail("/m/c.mov", "it is not a media file, or it is damaged");
  EXPECT_EQ(g.editor_state->error_message(),
            QStringLiteral("Couldn't import /m/c.mov: it is not a media file, or it is damaged"));

  g.editor_state->set_error_message(QString());
  ASSERT_TRUE(poster.post(workers::post::SessionError{"Couldn't open /p.tarvane: bad"}).has_value());
  QApplication::processEvents();
  fail("/m/d.mp4", "the file is empty");
  EXPECT_EQ(g.editor_state->error_message(), QStringLiteral("Couldn't open /p.tarvane: bad"));
  g.editor_state->set_error_message(QString());
  QApplication::processEvents();
  EXPECT_EQ(g.editor_state->error_message(), QStringLiteral("Couldn't import /m/d.mp4: the file is empty"));
  bridge->close();
}

}  // namespace
}  // namespace tarvane::shell
