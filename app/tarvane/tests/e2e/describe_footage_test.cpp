// Footage described in the real window: "Describe footage" on a video's tile
// says how to set up a model that takes pictures while none is, and with one
// (a chat server on loopback that decodes the pictures it is sent) each shot
// gets its line, shown over the tile where the shot lies, kept with the
// media and saved with the project.

#include <gtest/gtest.h>

#include <QTest>
#include <fstream>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/persist.hpp"
#include "tarvane/testing/vision_server.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// Three shots at 24 fps, each a test pattern with a box of its own colour at
// the middle: red for 1 s, blue for 1 s, green (lime) for 1.5 s.
bool make_three_shots(const fs::path& file) {
  const auto shot = [](const char* pattern, const char* colour, const char* seconds) {
    return std::string("-f lavfi -i \"") + pattern + "=size=640x360:rate=24:duration=" + seconds +
           ",drawbox=x=iw/4:y=ih/4:w=iw/2:h=ih/2:color=" + colour + ":t=fill\" ";
  };
  return workers::testing::run_ffmpeg(
      shot("testsrc2", "red", "1") + shot("smptebars", "blue", "1") +
      shot("rgbtestsrc", "lime", "1.5") +
      "-filter_complex '[0][1][2]concat=n=3:v=1:a=0' -c:v libx264 -preset ultrafast "
      "-pix_fmt yuv420p '" +
      file.string() + "'");
}

TEST(DescribeFootage, TheTileMenuDescribesEachShotAndTheLinesAreShownAndSaved) {
  TempHome home("describe-footage");
  testing::VisionServer server;
  const fs::path config = home.path() / ".tarvane" / "config.toml";
  fs::create_directories(config.parent_path());
  std::ofstream(config) << "[ai]\nbase_url = \"" << server.base_url()
                        << "\"\nmodel = \"text-only\"\n";
  const fs::path footage = home.path() / "three.mp4";
  ASSERT_TRUE(make_three_shots(footage));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(footage));
  const QString lines =
      QStringLiteral("EditorState.project.media.get(0).shot_descriptions.join('|')");

  // No model takes pictures yet: the row says how to set one up.
  QQuickItem* tile = editor.await_item(QStringLiteral("media_tile"));
  ASSERT_NE(tile, nullptr);
  editor.click(tile, QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  QQuickItem* row = editor.await_item(QStringLiteral("describe_footage_row"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->property("text").toString(), QStringLiteral("Describe footage\u2026"));
  editor.click(row);
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.error_message.startsWith('No model that takes pictures "
                     "is set up yet. Add vision = true to the [ai] table of ')")))
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  EXPECT_EQ(server.requests(), 0U);
  (void)editor.eval(QStringLiteral("EditorState.error_message = ''"));

  // With one, each shot is described from its middle picture.
  std::ofstream(config, std::ios::app) << "vision = true\n";
  editor.settle();
  editor.click(tile, QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  row = editor.await_item(QStringLiteral("describe_footage_row"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->property("text").toString(), QStringLiteral("Describe footage"));
  editor.click(row);
  ASSERT_TRUE(
      editor.wait_for(lines + QStringLiteral(" === 'a red picture|a blue picture|a green picture'"),
                      std::chrono::seconds(120)))
      << editor.eval(lines).toString().toStdString() << " "
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
  EXPECT_TRUE(editor.wait_for(QStringLiteral("AnalysisJobs.jobs.count === 0")));
  ASSERT_TRUE(server.problems().empty()) << server.problems().front();
  const auto pictures = server.pictures();
  ASSERT_EQ(pictures.size(), 3U);
  for (const auto& picture : pictures) {
    EXPECT_EQ(picture.width, 512U);
    EXPECT_EQ(picture.height, 288U);
  }
  EXPECT_EQ(editor.eval(QStringLiteral("EditorState.error_message")).toString(), QString());

  // The pointer over the tile's middle shows the middle shot's line.
  editor.settle();
  QTest::mouseMove(editor.window(), tile->mapToScene(QPointF(tile->width() * 0.45, 30)).toPoint());
  QQuickItem* tip = editor.await_item(QStringLiteral("shot_description"));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->property("text").toString(), QStringLiteral("a blue picture"));

  // Saved with the media, and read back.
  const fs::path project = home.path() / "described.tarvane";
  ASSERT_TRUE(save_as(editor, project));
  const auto saved = models::persist::read_project(project);
  ASSERT_TRUE(saved) << saved.error().message();
  const auto* shots = saved->media_pool.begin()->second.analysis.shots();
  ASSERT_NE(shots, nullptr);
  ASSERT_EQ(shots->size(), 3U);
  EXPECT_EQ(shots->at(0).description, "a red picture");
  EXPECT_EQ(shots->at(2).start, 48);
  EXPECT_EQ(shots->at(2).description, "a green picture");
}

// A settings file with a typo in it is said so where the menu would ask for
// a model that takes pictures.
TEST(DescribeFootage, ASettingsFileThatCannotBeReadIsSaidSo) {
  TempHome home("describe-settings-typo");
  const fs::path config = home.path() / ".tarvane" / "config.toml";
  fs::create_directories(config.parent_path());
  std::ofstream(config) << "[ai]\nbase_url = \"http://127.0.0.1:8000/v1\"\nvision = tru\n";
  const fs::path footage = home.path() / "three.mp4";
  ASSERT_TRUE(make_three_shots(footage));
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(footage));
  QQuickItem* tile = editor.await_item(QStringLiteral("media_tile"));
  ASSERT_NE(tile, nullptr);
  editor.click(tile, QPointF(30, 30), Qt::NoModifier, Qt::RightButton);
  QQuickItem* row = editor.await_item(QStringLiteral("describe_footage_row"));
  ASSERT_NE(row, nullptr);
  editor.click(row);
  ASSERT_TRUE(editor.wait_for(QStringLiteral(
      "EditorState.error_message.startsWith('The settings of the model that takes pictures could "
      "not be "
      "read: ') && EditorState.error_message.includes('config.toml: line 3, column ')")))
      << editor.eval(QStringLiteral("EditorState.error_message")).toString().toStdString();
}

}  // namespace
}  // namespace tarvane::e2e
