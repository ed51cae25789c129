// A project whose media path names something that is not a media file (a
// device, a pipe, a folder, a link to itself), opened after a project that
// shows a picture, through the real window: the player shows the new
// project's own first picture, with nothing where the odd file's clip is,
// also after a seek, and the window says once which file cannot be read and
// why; a link to itself is missing, as the relink dialog says.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

TEST(OddMediaPaths, AProjectsFirstPictureIsItsOwnAndTheReasonIsSaidOnce) {
  TempHome home("odd-media");
  const fs::path bars = home.path() / "bars.mp4";
  ASSERT_TRUE(workers::testing::run_ffmpeg("-f lavfi -i testsrc=size=320x180:rate=24:duration=2 -pix_fmt yuv420p " +
                                           bars.string()));
  const fs::path a = home.path() / "a.tarvane";
  save_project_of_clip(bars, a);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  std::string text;
  {
    std::ifstream in(a);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const fs::path pipe = home.path() / "pipe.mp4";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const fs::path folder = home.path() / "folder.mp4";
  fs::create_directories(folder);
  const fs::path loop = home.path() / "loop.mp4";
  fs::create_symlink(loop, loop);

  struct Case {
    fs::path media;
    std::string said;  // empty: missing, said by the relink dialog
  };
  const Case cases[] = {
      {"/dev/zero", "it is a device, not a file"},
      {"/dev/urandom", "it is a device, not a file"},
      {pipe, "it is a pipe, not a file"},
      {folder, "it is a folder, not a file"},
      {loop, ""},
  };
  Editor editor;
  ASSERT_TRUE(editor.started());
  const auto open = [&](const fs::path& project) {
    editor.file_answers.push_back(QString::fromStdString(project.string()));
    editor.key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(editor.wait_for(
        QStringLiteral("EditorState.project_path === '%1'").arg(QString::fromStdString(project.string()))));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.media.string());
    const fs::path b = home.path() / ("b-" + c.media.filename().string() + ".tarvane");
    {
      std::string odd = text;
      const std::string from = nlohmann::json(bars.string()).dump();
      const std::size_t at = odd.find(from);
      ASSERT_NE(at, std::string::npos);
      odd.replace(at, from.size(), nlohmann::json(c.media.string()).dump());
      std::ofstream(b) << odd;
    }
    open(a);
    auto* player = qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(wait_until([&] { return shows_picture(player->frame()); }));

    open(b);
    if (c.said.empty()) {
      ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 1")));
      editor.click(editor.await_item(QStringLiteral("later_button")));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.relink_dialog_open")));
    } else {
      QQuickItem* message = editor.await_item(QStringLiteral("message_label"));
      ASSERT_NE(message, nullptr) << "nothing says that the file cannot be read";
      EXPECT_EQ(message->property("text").toString().toStdString(),
                "Couldn't read " + c.media.string() + ": " + c.said);
      // The project opened: the dialog says so rather than that something failed.
      EXPECT_EQ(editor.await_item(QStringLiteral("title_label"))->property("text").toString().toStdString(),
                "Project opened");
      editor.click(editor.await_item(QStringLiteral("ok_button")));
      ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.error_message === ''")));
      EXPECT_EQ(editor.eval(QStringLiteral("EditorState.missing_media_count")).toInt(), 0);
    }
    const auto shows_own_picture = [&] {
      return !shows_picture(player->frame()) && mean_brightness(player->frame()) < 8;
    };
    EXPECT_TRUE(wait_until(shows_own_picture))
        << "the player shows the picture of the project before, brightness " << mean_brightness(player->frame());
    seek(editor, 12);
    EXPECT_TRUE(wait_until(shows_own_picture)) << "after a seek";
    // Said once: the window has nothing more to say about it.
    EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString(), QString());
  }
}

}  // namespace
}  // namespace tarvane::e2e
