// Crash and recovery: a process killed after unsaved edits; the next start
// offers its autosave and restoring brings the edits back. What the running
// session autosaves itself is never offered as a crash's. Restored work is
// asked about as an opened project is: the project open in another editor,
// and a Save over its file saved there since the autosave.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/command_sender.hpp"
#include "tarvane/models/persist.hpp"
#include "workers/autosave.hpp"
#include "workers/preview_command.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// What a start, a question or a restore may take on a machine under a heavy
// load (the sanitiser build, several editors at once).
constexpr std::chrono::seconds kGenerous{90};
// A killed editor under a sanitizer is gone only once the kernel has taken
// back its memory, which a loaded machine can take well over 10 s to do.
constexpr int kKilledGoneMs = 90'000;

bool is_child() {
  const char* flag = std::getenv("TARVANE_E2E_CHILD");
  return flag != nullptr && std::string_view(flag) == "1";
}

// The slots of unsaved projects in the home's autosave folder.
std::vector<fs::path> unsaved_slots(const fs::path& home) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(home / ".tarvane" / "autosave", error)) {
    const std::string name = entry.path().filename().string();
    // The slot is written after its sidecar: once it is there, it is offered.
    if (name.starts_with("unsaved-") && name.ends_with(".tarvane")) found.push_back(entry.path());
  }
  return found;
}

bool has_unsaved_slot(const fs::path& home) { return !unsaved_slots(home).empty(); }

std::string contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Starts the child editor that runs `test` with `home`; true once it has
// written the file `ready` in the home folder.
bool start_child_editor(QProcess& child, const TempHome& home,
                        const QString& test = QStringLiteral("RecoveryChild.*"),
                        const char* ready = "child-ready") {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), QString::fromStdString(home.path().string()));
  env.insert(QStringLiteral("TARVANE_E2E_CHILD"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
  if (!child.waitForStarted()) return false;
  const bool started = wait_until([&] { return fs::exists(home.path() / ready) ||
                                                child.state() == QProcess::NotRunning; },
                                  std::chrono::seconds(90));
  return started && fs::exists(home.path() / ready);
}

// The project the editors of SharedHome share.
fs::path shared_project(const fs::path& home) { return home / "film.tarvane"; }

// Waits, in a child, until the test kills it.
void wait_to_be_killed() {
  (void)wait_until([] { return false; }, std::chrono::minutes(3));
  FAIL() << "the child was not killed";
}

// Runs in the child process only: edits a new project, lets the autosave
// run, says so, and waits to be killed.
TEST(RecoveryChild, EditsAndWaitsToBeKilled) {
  if (!is_child()) GTEST_SKIP() << "runs in the child process of Recovery";
  const fs::path home(std::getenv("HOME"));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  editor.key(Qt::Key_M);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1"), kGenerous));
  // What the autosave timer sends every 30 seconds.
  editor.session().sender()->send(workers::cmd::Autosave{});
  ASSERT_TRUE(wait_until([&] { return has_unsaved_slot(home); }, kGenerous));
  std::ofstream(home / "child-ready") << "ready";
  wait_to_be_killed();
}

// The first editor of SharedHome: saves the project, marks it, has the
// marker autosaved and waits to be killed.
TEST(SharedHomeChild, SavesMarksAndWaitsToBeKilled) {
  if (!is_child()) GTEST_SKIP() << "runs in a child process of SharedHome";
  const fs::path home(std::getenv("HOME"));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  editor.file_answers.push_back(QString::fromStdString(shared_project(home).string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
  editor.key(Qt::Key_M);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1")));
  editor.session().sender()->send(workers::cmd::Autosave{});
  const fs::path slot = workers::autosave::slot_path(workers::autosave::dir(), shared_project(home));
  ASSERT_TRUE(wait_until([&] { return fs::exists(slot); }));
  std::ofstream(home / "marked") << "ready";
  wait_to_be_killed();
}

// The second: opens the same project from the recent list and leaves it
// as it is; once the first is gone, autosaves as its timer does in a minute.
TEST(SharedHomeChild, OpensTheProjectUnchangedAndKeepsRunning) {
  if (!is_child()) GTEST_SKIP() << "runs in a child process of SharedHome";
  const fs::path home(std::getenv("HOME"));
  Editor editor;
  ASSERT_TRUE(editor.started());
  // The first editor has the project open: the window says so first.
  editor.question_answers.push_back(QStringLiteral("Open Anyway"));
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')")
                        .arg(QString::fromStdString(shared_project(home).string())));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.has_project_path && "
                                             "!EditorState.project_dirty")));
  // The first editor holds its slot: no recovery is offered.
  EXPECT_EQ(editor.asked, std::vector<QString>{QStringLiteral("Project in use")});
  std::ofstream(home / "opened") << "ready";
  ASSERT_TRUE(wait_until([&] { return fs::exists(home / "first-killed"); }, std::chrono::seconds(90)));
  for (int tick = 0; tick < 2; ++tick) {
    editor.session().sender()->send(workers::cmd::Autosave{});
    ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
  }
  EXPECT_EQ(editor.asked.size(), 1u);
  std::ofstream(home / "ticked") << "ready";
  wait_to_be_killed();
}

// The project the editors of InUse share.
fs::path four(const fs::path& home) { return home / "four.tarvane"; }

// How many clips the project shown has.
const QString kClipCount = QStringLiteral(
    "(function() { const t = EditorState.project.timeline.tracks; let n = 0;"
    " for (let i = 0; i < t.count; ++i) n += t.get(i).clips.count; return n })()");

// How many clips the project saved at `file` has.
std::size_t saved_clips(const fs::path& file) {
  const auto project = models::persist::read_project(file);
  if (!project) return 0;
  std::size_t clips = 0;
  for (const auto& [id, track] : project->timeline.tracks) clips += track.clips.size();
  return clips;
}

// Opens the project from the recent list as a person does; true once it shows.
bool open_four(Editor& editor, const fs::path& home) {
  (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')")
                        .arg(QString::fromStdString(four(home).string())));
  return editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.has_project_path"),
                         kGenerous);
}

// The first editor of InUse: opens the project, splits its clip ten frames
// in, has the split autosaved and waits to be killed.
TEST(InUseChild, SplitsAndWaitsToBeKilled) {
  if (!is_child()) GTEST_SKIP() << "runs in a child process of InUse";
  const fs::path home(std::getenv("HOME"));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(open_four(editor, home));
  for (int frame = 0; frame < 10; ++frame) editor.key(Qt::Key_Right);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("TimelineState.playhead === 10")));
  editor.key(Qt::Key_B, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(kClipCount + QStringLiteral(" === 2 && EditorState.project_dirty")));
  // What the autosave timer sends every 30 seconds.
  editor.session().sender()->send(workers::cmd::Autosave{});
  const fs::path slot = workers::autosave::slot_path(workers::autosave::dir(), four(home));
  ASSERT_TRUE(wait_until([&] { return fs::exists(slot); }, kGenerous));
  std::ofstream(home / "split") << "ready";
  wait_to_be_killed();
}

// The third: opens the project (the first one's lock is stale: no question),
// deletes its clip, saves and keeps running, so it holds the project.
TEST(InUseChild, DeletesSavesAndKeepsRunning) {
  if (!is_child()) GTEST_SKIP() << "runs in a child process of InUse";
  const fs::path home(std::getenv("HOME"));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(open_four(editor, home));
  select_on_timeline(
      editor,
      editor.eval(QStringLiteral("EditorState.project.timeline.tracks.get(0).clips.get(0).id"))
          .toString());
  editor.key(Qt::Key_Delete);
  ASSERT_TRUE(editor.wait_for(kClipCount + QStringLiteral(" === 0")));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!EditorState.project_dirty"), kGenerous));
  EXPECT_TRUE(editor.asked.empty());
  std::ofstream(home / "deleted") << "ready";
  wait_to_be_killed();
}

// Three editors on one home: the first splits the clip, is autosaved and
// killed; the second starts and leaves its recovery question open; the third
// opens the project, deletes the clip and saves. Restored in the second, the
// split asks first, as opening a project another editor has open does; and
// its Save asks before it writes over the third one's, which Cancel keeps.
TEST(InUse, RestoredWorkAsksAboutTheEditorThatHasItsProjectAndItsSave) {
  if (is_child()) GTEST_SKIP();
  TempHome home("recovery-in-use");
  save_project_of_clip(workers::testing::media().video, four(home.path()));
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  QProcess first;
  ASSERT_TRUE(start_child_editor(first, home, QStringLiteral("InUseChild.Splits*"), "split"))
      << "the first editor never got its split autosaved";
  first.kill();
  ASSERT_TRUE(first.waitForFinished(kKilledGoneMs));

  Editor second(Unanswered::kLeftOpen);
  ASSERT_TRUE(second.started());
  const QString restoring = QStringLiteral("Restore unsaved work?");
  ASSERT_TRUE(wait_until([&] { return !second.asked.empty(); }, kGenerous));
  ASSERT_EQ(second.asked, std::vector<QString>{restoring});
  QProcess third;
  ASSERT_TRUE(start_child_editor(third, home, QStringLiteral("InUseChild.Deletes*"), "deleted"))
      << "the third editor never saved";
  ASSERT_EQ(saved_clips(four(home.path())), 0u);

  second.question_answers = {QStringLiteral("Open Anyway"), QStringLiteral("Cancel")};
  const std::vector<QMessageBox*> asking = questions(restoring);
  ASSERT_EQ(asking.size(), 1u);
  for (QAbstractButton* button : asking.front()->buttons())
    if (button->text() == QStringLiteral("Restore")) button->click();
  ASSERT_TRUE(second.wait_for(kClipCount + QStringLiteral(" === 2 && EditorState.project_dirty"),
                              kGenerous));
  second.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(wait_until([&] {
    return second.asked.size() == 3 ||
           !second.eval(QStringLiteral("EditorState.project_dirty")).toBool();
  }));
  EXPECT_EQ(QStringList(second.asked.begin(), second.asked.end())
                .join(QStringLiteral(" / "))
                .toStdString(),
            "Restore unsaved work? / Project in use / Project changed on disk");
  ASSERT_TRUE(shell::wait_until_handled(*second.session().sender(), kPatience));
  EXPECT_EQ(saved_clips(four(home.path())), 0u) << "the third editor's save was written over";
  EXPECT_TRUE(second.eval(QStringLiteral("EditorState.project_dirty")).toBool());
  third.kill();
  ASSERT_TRUE(third.waitForFinished(kKilledGoneMs));
}

// The names of the markers of the project shown, space-separated.
const QString kMarkerNames = QStringLiteral(
    "(function() { const m = EditorState.project.timeline.markers; let names = [];"
    " for (let i = 0; i < m.length; ++i) names.push(m[i].name); return names.join(' ') })()");

// The same of the project saved at `file`.
std::string saved_marker_names(const fs::path& file) {
  std::string names;
  if (const auto project = models::persist::read_project(file)) {
    for (const models::Marker& marker : project->timeline.markers)
      names += (names.empty() ? "" : " ") + marker.name;
  }
  return names;
}

std::string titles(const Editor& editor) {
  return QStringList(editor.asked.begin(), editor.asked.end())
      .join(QStringLiteral(" / "))
      .toStdString();
}

// Two copies of one project that two killed editors left, "copy 1" the
// newer, both made on the project file as it is. The next editor asks about
// each in turn; the second restored while the first, restored, is open asks
// about the first's changes as New and Open do. Save keeps them in the file,
// Don't Save drops them with their slot, and Cancel keeps them in the window
// and leaves the second copy for the next start, even once the first is
// saved.
TEST(TwoCopies, RestoringTheSecondAsksAboutTheFirstsChanges) {
  if (is_child()) GTEST_SKIP();
  const struct {
    const char* answer;
    const char* shown;  // the copy the window shows then
    const char* saved;  // the markers of the project file then
    bool first_left;    // the first copy's slot still on disk
  } cases[] = {
      {"Save", "copy 2", "copy 1", false},
      {"Don't Save", "copy 2", "", false},
      {"Cancel", "copy 1", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TempHome home("recovery-two-copies");
    const fs::path project = four(home.path());
    save_project_of_clip(workers::testing::media().video, project);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    fs::last_write_time(project, fs::last_write_time(project) - std::chrono::hours(1));
    const fs::path folder = workers::autosave::dir();
    fs::create_directories(folder);
    const fs::path first = workers::autosave::slot_path(folder, project);
    const fs::path second = folder / (first.stem().string() + "-1.tarvane");
    int age = 0;
    for (const auto& [slot, name] : {std::pair{first, "copy 1"}, std::pair{second, "copy 2"}}) {
      auto copy = models::persist::read_project(project);
      ASSERT_TRUE(copy);
      ASSERT_TRUE(
          copy->timeline.add_marker({models::MarkerId{100}, {0, copy->timeline.frame_rate}, name}));
      ASSERT_TRUE(workers::autosave::write_slot(*copy, slot, project,
                                                workers::autosave::source_file_now(project)));
      fs::last_write_time(slot, fs::file_time_type::clock::now() - std::chrono::minutes(age++));
    }

    const bool cancelled = std::string_view(c.answer) == "Cancel";
    {
      Editor editor;
      editor.question_answers = {QStringLiteral("Restore"), QStringLiteral("Restore"), c.answer};
      ASSERT_TRUE(editor.started());
      ASSERT_TRUE(wait_until(
          [&] {
            return editor.asked.size() == 3 ||
                   editor.eval(kMarkerNames).toString() == QStringLiteral("copy 2");
          },
          kGenerous));
      EXPECT_EQ(titles(editor), "Restore unsaved work? / Restore unsaved work? / Unsaved changes");
      ASSERT_EQ(editor.asked.size(), 3u);
      EXPECT_EQ(editor.question_texts[2].toStdString(),
                "Save changes to \u201cfour\u201d before restoring recovered work?");
      ASSERT_TRUE(wait_until([&] { return questions(QStringLiteral("Unsaved changes")).empty(); }));
      EXPECT_TRUE(editor.wait_for(QStringLiteral("%1 === '%2' && EditorState.project_dirty")
                                      .arg(kMarkerNames, QString::fromLatin1(c.shown)),
                                  kGenerous))
          << editor.eval(kMarkerNames).toString().toStdString();
      ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
      EXPECT_EQ(saved_marker_names(project), c.saved);
      EXPECT_EQ(fs::exists(first), c.first_left);
      EXPECT_TRUE(fs::exists(second));
      if (cancelled) {
        // The first saved: its own file's save asks nothing.
        editor.key(Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(editor.wait_for(QStringLiteral("!EditorState.project_dirty"), kGenerous));
        EXPECT_EQ(titles(editor),
                  "Restore unsaved work? / Restore unsaved work? / Unsaved changes");
        EXPECT_EQ(saved_marker_names(project), "copy 1");
      }
    }
    if (!cancelled) continue;
    // The second is offered again, the only copy left.
    Editor next;
    ASSERT_TRUE(next.started());
    ASSERT_TRUE(wait_until([&] { return !next.asked.empty(); }, kGenerous));
    EXPECT_EQ(titles(next), "Restore unsaved work?");
    EXPECT_EQ(next.question_texts.front().toStdString(), workers::autosave::recovery_text(project));
  }
}

// Two editors on one home with one project: the first, with a marker
// autosaved, is killed; the second, which has the project open unchanged,
// keeps running and leaves the first one's slot alone. A third editor
// offers the marker at its start and, dismissed, again when the project is
// opened (once it has said the second has it open); restored, the marker is
// back.
TEST(Recovery, AKilledEditorsWorkIsOfferedWhileAnotherHasItsProjectOpen) {
  if (is_child()) GTEST_SKIP();
  TempHome home("recovery-shared");
  QProcess first;
  ASSERT_TRUE(start_child_editor(first, home, QStringLiteral("SharedHomeChild.SavesMarks*"), "marked"))
      << "the first editor never got its marker autosaved";
  QProcess second;
  ASSERT_TRUE(start_child_editor(second, home, QStringLiteral("SharedHomeChild.OpensTheProject*"), "opened"))
      << "the second editor never opened the project";
  first.kill();
  ASSERT_TRUE(first.waitForFinished(kKilledGoneMs));
  std::ofstream(home.path() / "first-killed") << "killed";
  ASSERT_TRUE(wait_until([&] { return fs::exists(home.path() / "ticked") || second.state() == QProcess::NotRunning; },
                         std::chrono::seconds(90)));
  ASSERT_TRUE(fs::exists(home.path() / "ticked")) << "the second editor stopped";
  const fs::path slot = workers::autosave::slot_path(home.path() / ".tarvane" / "autosave",
                                                     shared_project(home.path()));
  EXPECT_TRUE(fs::exists(slot));
  EXPECT_TRUE(fs::exists(workers::autosave::meta_path(slot)));

  {
    Editor third;
    ASSERT_TRUE(third.started());
    ASSERT_TRUE(wait_until([&] { return !third.asked.empty(); }, kGenerous));
    EXPECT_EQ(third.asked, std::vector<QString>{QStringLiteral("Restore unsaved work?")});
    EXPECT_EQ(third.question_texts.back().toStdString(),
              workers::autosave::recovery_text(shared_project(home.path())));
    // Dismissed: it stays, no longer held, and opening its project asks again,
    // after the question about the second editor, which has it open.
    ASSERT_TRUE(wait_until([&] { return workers::autosave::SlotClaim::take(slot).has_value(); }));
    EXPECT_TRUE(fs::exists(slot));
    third.question_answers.push_back(QStringLiteral("Open Anyway"));
    third.question_answers.push_back(QStringLiteral("Restore"));
    (void)third.eval(QStringLiteral("EditorState.open_recent_project('%1')")
                         .arg(QString::fromStdString(shared_project(home.path()).string())));
    ASSERT_TRUE(wait_until([&] { return third.asked.size() == 3; }, kGenerous));
    EXPECT_EQ(third.asked, (std::vector<QString>{QStringLiteral("Restore unsaved work?"),
                                                 QStringLiteral("Project in use"),
                                                 QStringLiteral("Restore unsaved work?")}));
    EXPECT_TRUE(third.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1 && "
                                              "EditorState.project_dirty"),
                               kGenerous));
  }
  second.kill();
  ASSERT_TRUE(second.waitForFinished(kKilledGoneMs));
}

TEST(Recovery, RestoresUnsavedWorkAfterAKill) {
  if (is_child()) GTEST_SKIP();
  TempHome home("recovery");
  QProcess child;
  ASSERT_TRUE(start_child_editor(child, home)) << "the child never got its edits autosaved";
  child.kill();
  ASSERT_TRUE(child.waitForFinished(kKilledGoneMs));
  ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

  Editor editor;
  editor.question_answers.push_back(QStringLiteral("Restore"));
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(wait_until([&] { return !editor.asked.empty(); }, kGenerous));
  EXPECT_EQ(editor.asked.front(), QStringLiteral("Restore unsaved work?"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.show_home"), kGenerous));
  EXPECT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.markers.length === 1"), kGenerous));
}

// A second editor started with the same home while the first has unsaved
// work autosaved (two real processes): it asks nothing, so the Discard that
// erased the first one's slot is never offered, and it keeps its own work in
// a slot of its own beside the first one's. Killed, the first one leaves its
// slot whole for the next start.
TEST(Recovery, ASecondEditorLeavesTheRunningOnesSlotAlone) {
  if (is_child()) GTEST_SKIP();
  TempHome home("recovery-two");
  QProcess child;
  ASSERT_TRUE(start_child_editor(child, home)) << "the child never got its edits autosaved";
  const std::vector<fs::path> first = unsaved_slots(home.path());
  ASSERT_EQ(first.size(), 1u);
  const std::string work = contents(first.front());
  const std::string meta = contents(workers::autosave::meta_path(first.front()));

  {
    Editor second;
    second.question_answers.push_back(QStringLiteral("Discard"));
    ASSERT_TRUE(second.started());
    // The question would come 300 ms after the start.
    EXPECT_FALSE(wait_until([&] { return !second.asked.empty(); }, std::chrono::seconds(3)))
        << second.asked.front().toStdString();
    shell::CommandSender& sender = *second.session().sender();
    sender.send(workers::cmd::AddMarker{"m", "red", 0});
    sender.send(workers::cmd::Autosave{});
    ASSERT_TRUE(shell::wait_until_handled(sender, kPatience));
    EXPECT_EQ(unsaved_slots(home.path()).size(), 2u);
  }
  child.kill();
  ASSERT_TRUE(child.waitForFinished(kKilledGoneMs));
  EXPECT_EQ(contents(first.front()), work);
  EXPECT_EQ(contents(workers::autosave::meta_path(first.front())), meta);
}

// An autosave this session writes before the recovery question comes up is
// its own, not a crash's: the question offers the earlier session's work,
// and Discard leaves the live project's slot alone.
TEST(Recovery, OffersOnlyWhatEarlierSessionsLeft) {
  if (is_child()) GTEST_SKIP();
  TempHome home("recovery-own");
  const fs::path folder = home.path() / ".tarvane" / "autosave";
  fs::create_directories(folder);
  const fs::path earlier = workers::autosave::slot_path(folder, home.path() / "earlier.tarvane");
  ASSERT_TRUE(
      workers::autosave::write_slot(models::Project{}, earlier, home.path() / "earlier.tarvane"));
  fs::last_write_time(earlier, fs::last_write_time(earlier) - std::chrono::hours(1));

  Editor editor;
  editor.question_answers.push_back(QStringLiteral("Discard"));
  ASSERT_TRUE(editor.started());
  // Straight to the worker, before the window's event loop runs again: the
  // change is autosaved before anything the start-up put off.
  shell::CommandSender& sender = *editor.session().sender();
  sender.send(workers::cmd::AddMarker{"m", "red", 0});
  sender.send(workers::cmd::Autosave{});
  ASSERT_TRUE(shell::wait_until_handled(sender, kPatience));
  ASSERT_TRUE(has_unsaved_slot(home.path()));

  ASSERT_TRUE(wait_until([&] { return !editor.asked.empty(); }, kGenerous));
  EXPECT_EQ(editor.asked, std::vector<QString>{QStringLiteral("Restore unsaved work?")});
  EXPECT_EQ(editor.question_texts.front().toStdString(),
            workers::autosave::recovery_text(home.path() / "earlier.tarvane"));
  EXPECT_TRUE(wait_until([&] { return !fs::exists(earlier); }));
  EXPECT_TRUE(has_unsaved_slot(home.path()));
}

}  // namespace
}  // namespace tarvane::e2e
