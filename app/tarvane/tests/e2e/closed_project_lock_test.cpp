// The lock beside a project is held while the window shows the project:
// it goes when the project is closed for the start screen, for a new
// project or for another project, so another editor opens the file without
// being told it is in use, and it comes back when the project is opened again.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "shell/command_sender.hpp"
#include "workers/project_file_lock.hpp"

namespace tarvane::e2e::closed_project_lock {
namespace {

namespace fs = std::filesystem;

QString text_of(const fs::path& path) { return QString::fromStdString(path.string()); }

// The process id the lock beside `project` names; 0 without a lock.
long lock_holder(const fs::path& project) {
  long pid = 0;
  std::ifstream(workers::project_lock_path(project)) >> pid;
  return pid;
}

TEST(ClosedProjectLock, TheLockGoesWhenTheProjectIsClosedAndComesBackWhenItIsOpened) {
  TempHome home("closed-project-lock");
  const fs::path two = home.path() / "two.tarvane";
  const fs::path one = home.path() / "one.tarvane";
  save_project_of_clip(workers::testing::media().video, two);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  fs::copy_file(two, one);

  Editor editor;
  ASSERT_TRUE(editor.started());
  const struct {
    const char* way;
    std::function<void()> leave;
    QString left;  // what the window shows once the project is left
  } ways[] = {
      {"the window's close button",
       [&] { editor.click(editor.await_item(QStringLiteral("TopBarCloseButton"))); },
       QStringLiteral("AppState.show_home")},
      {"New", [&] { editor.key(Qt::Key_N, Qt::ControlModifier); },
       QStringLiteral("!AppState.show_home && !EditorState.has_project_path")},
      {"opening another project",
       [&] {
         (void)editor.eval(
             QStringLiteral("EditorState.open_recent_project('%1')").arg(text_of(one)));
       },
       QStringLiteral("EditorState.project_path === '%1'").arg(text_of(one))},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    (void)editor.eval(QStringLiteral("EditorState.open_recent_project('%1')").arg(text_of(two)));
    ASSERT_TRUE(
        editor.wait_for(QStringLiteral("!AppState.show_home && EditorState.project_path === '%1'")
                            .arg(text_of(two))));
    ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
    EXPECT_EQ(lock_holder(two), static_cast<long>(::getpid())) << "opened without its lock";
    way.leave();
    ASSERT_TRUE(editor.wait_for(way.left));
    ASSERT_TRUE(shell::wait_until_handled(*editor.session().sender(), kPatience));
    EXPECT_FALSE(fs::exists(workers::project_lock_path(two))) << "the project left is still locked";
  }
}

}  // namespace
}  // namespace tarvane::e2e::closed_project_lock
