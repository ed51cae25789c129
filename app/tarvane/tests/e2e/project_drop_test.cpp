// A project dropped on the window from the file manager, or chosen in the
// Open dialog, known by its first bytes whatever its name: alone it opens as
// the project it is; dropped with media, the media are imported and the
// project is named as one to open, never read as media.

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <filesystem>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e::project_drop {
namespace {

namespace fs = std::filesystem;

// The files carried over the window's middle and let go there, as the file
// manager's drag does.
void drop_files(Editor& editor, const std::vector<fs::path>& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const fs::path& file : files)
    urls.push_back(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  data.setUrls(urls);
  const QPoint at(editor.window()->width() / 2, editor.window()->height() / 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QGuiApplication::sendEvent(editor.window(), &enter);
  QDragMoveEvent over(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QGuiApplication::sendEvent(editor.window(), &over);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QGuiApplication::sendEvent(editor.window(), &drop);
}

QString text_of(const fs::path& path) { return QString::fromStdString(path.string()); }

TEST(ProjectDrop, AProjectUnderAnotherNameOpensAsAProject) {
  TempHome home("project-drop");
  const fs::path saved = home.path() / "film.tarvane";
  save_project_of_clip(workers::testing::media().video, saved);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const fs::path copy = home.path() / "film.orig.json";
  fs::copy_file(saved, copy);

  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project());
  const QString opened_copy =
      QStringLiteral("EditorState.project_path === '%1' && EditorState.project.media.count === 1")
          .arg(text_of(copy));

  // Dropped alone: opened.
  drop_files(editor, {copy});
  EXPECT_TRUE(editor.wait_for(opened_copy));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(), "");

  // Dropped with a clip: the clip is imported, the project named.
  ASSERT_TRUE(editor.new_project());
  const fs::path clip = workers::testing::media().video;
  drop_files(editor, {copy, clip});
  ASSERT_TRUE(
      editor.wait_for(QStringLiteral("EditorState.project.media.count === 1 && "
                                     "EditorState.error_message !== ''")));
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString(),
            "Couldn't import " + copy.string() +
                ": it is a Tarvane project; open it with Open\u2026 instead");
  EXPECT_FALSE(editor.eval(QStringLiteral("EditorState.has_project_path")).toBool());
  editor.click(editor.await_item(QStringLiteral("ok_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));

  // Chosen in the Open dialog: opened.
  editor.question_answers.push_back(QStringLiteral("Don't Save"));
  ASSERT_TRUE(editor.new_project());
  editor.file_answers.push_back(text_of(copy));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(editor.wait_for(opened_copy));
}

}  // namespace
}  // namespace tarvane::e2e::project_drop
