// Two projects opened one after the other in one window, whose media have
// the same ids and whose files have the same names in other folders, so that
// their clips' rows are alike: the second project's clips show the filmstrip
// frames of its own files and nothing of the first project's files, also for
// a clip whose file is missing (a file that cannot be read has no pictures of
// its own) until it is pointed at another file, whose waveform it then shows;
// and the first project opened again shows its own tiles and strips.

#include <gtest/gtest.h>

#include <QColor>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// A project of one video clip and one sound clip (media ids 1 and 2), saved to `project`.
void make_project(const fs::path& project, const fs::path& video, const fs::path& sound) {
  Editor editor;
  ASSERT_TRUE(editor.started());
  ASSERT_TRUE(editor.new_project_with_clip(video));
  editor.file_answers.push_back(QString::fromStdString(sound.string()));
  (void)editor.eval(QStringLiteral("EditorState.import_media()"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.media.count === 2")));
  (void)editor.eval(QStringLiteral(
      "EditorState.drop_media(EditorState.project.media.get(1).id, '', 0, 0, false)"));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  editor.file_answers.push_back(QString::fromStdString(project.string()));
  editor.key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.has_project_path && !EditorState.project_dirty")));
}

// The mean colour of a picture.
QColor mean_colour(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  double r = 0, g = 0, b = 0;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      r += qRed(line[x]);
      g += qGreen(line[x]);
      b += qBlue(line[x]);
    }
  }
  const double n = static_cast<double>(rgb.width()) * rgb.height();
  return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n));
}

bool plain_red(const QImage& image) {
  if (image.isNull()) return false;
  const QColor c = mean_colour(image);
  return c.red() > 180 && c.green() < 60 && c.blue() < 60;
}

// How many rows of a waveform tile hold a bar.
int bar_rows(const QImage& tile) {
  int rows = 0;
  for (int y = 0; y < tile.height(); ++y) {
    for (int x = 0; x < tile.width(); ++x) {
      if (qAlpha(tile.pixel(x, y)) > 0) {
        ++rows;
        break;
      }
    }
  }
  return rows;
}

TEST(ProjectStrips, EachOpenedProjectShowsTheStripsAndTilesOfItsOwnFiles) {
  TempHome home("project-strips");
  const fs::path bars = home.path() / "bars.mp4";
  const fs::path loud = home.path() / "speech.wav";
  fs::create_directory(home.path() / "b");
  const fs::path red = home.path() / "b" / "bars.mp4";
  const fs::path gone = home.path() / "b" / "speech.wav";
  const fs::path quiet = home.path() / "b" / "quiet.wav";
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i testsrc=size=320x180:rate=24:duration=4 -pix_fmt yuv420p " + bars.string()));
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i color=c=red:size=320x180:rate=24:duration=4 -pix_fmt yuv420p " + red.string()));
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i sine=frequency=440:duration=4 -af volume=7 " + loud.string()));
  ASSERT_TRUE(workers::testing::run_ffmpeg(
      "-f lavfi -i sine=frequency=440:duration=4 -af volume=0.1 " + quiet.string()));
  const fs::path a = home.path() / "a.tarvane";
  const fs::path b = home.path() / "b.tarvane";
  // B is A with other files of the same names, kinds and sizes in place of A's.
  make_project(a, bars, loud);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  {
    std::ifstream in(a);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const auto& [from, to] : {std::pair{bars, red}, std::pair{loud, gone}}) {
      const std::string old_path = nlohmann::json(from.string()).dump();
      const std::size_t at = text.find(old_path);
      ASSERT_NE(at, std::string::npos) << old_path;
      text.replace(at, old_path.size(), nlohmann::json(to.string()).dump());
    }
    std::ofstream(b) << text;
  }

  Editor editor;
  ASSERT_TRUE(editor.started());
  editor.file_answers.push_back(QString::fromStdString(a.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.project.timeline.tracks.count === 2")));
  QImage frame;
  QImage wave;
  ASSERT_TRUE(wait_until(
      [&] { return shows_picture(frame = first_strip_tile(editor, QStringLiteral("ClipFilmstrip"))); }));
  ASSERT_FALSE(plain_red(frame));
  ASSERT_TRUE(wait_until([&] {
    return bar_rows(wave = first_strip_tile(editor, QStringLiteral("ClipWaveform"))) > 60;
  })) << bar_rows(wave);

  editor.file_answers.push_back(QString::fromStdString(b.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.project_path === '%1'").arg(QString::fromStdString(b.string()))));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 1")));
  editor.click(editor.await_item(QStringLiteral("later_button")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("!AppState.relink_dialog_open")));
  EXPECT_TRUE(wait_until([&] {
    return plain_red(frame = first_strip_tile(editor, QStringLiteral("ClipFilmstrip")));
  })) << "project b's clip shows another file's filmstrip, mean colour "
      << mean_colour(frame).name().toStdString();
  EXPECT_TRUE(wait_until([&] { return plain_red(tile_thumbnail(editor, QStringLiteral("bars"))); }))
      << "project b's media shows another file's thumbnail";
  // The missing sound's clip never shows the first project's waveform.
  EXPECT_FALSE(wait_until(
      [&] { return !(wave = first_strip_tile(editor, QStringLiteral("ClipWaveform"))).isNull(); },
      std::chrono::seconds(2)))
      << "project b's missing sound shows a waveform with " << bar_rows(wave) << " rows of bars";
  // Pointed at a quiet sound, the clip shows that sound's low bars.
  editor.file_answers.push_back(QString::fromStdString(quiet.string()));
  editor.click(editor.await_item(QStringLiteral("missing_badge")));
  ASSERT_TRUE(editor.wait_for(QStringLiteral("EditorState.missing_media_count === 0")));
  EXPECT_TRUE(wait_until([&] {
    const int rows = bar_rows(wave = first_strip_tile(editor, QStringLiteral("ClipWaveform")));
    return rows > 0 && rows < 30;
  })) << "the relinked sound's clip shows a waveform with " << bar_rows(wave) << " rows of bars";

  // A again (the relink left B changed): its tiles show their own files' pictures once more.
  editor.question_answers.push_back(QStringLiteral("Don't Save"));
  editor.file_answers.push_back(QString::fromStdString(a.string()));
  editor.key(Qt::Key_O, Qt::ControlModifier);
  ASSERT_TRUE(editor.wait_for(
      QStringLiteral("EditorState.project_path === '%1'").arg(QString::fromStdString(a.string()))));
  QImage tile;
  EXPECT_TRUE(wait_until([&] {
    tile = tile_thumbnail(editor, QStringLiteral("bars"));
    return shows_picture(tile) && !plain_red(tile);
  })) << "project a's video tile shows no picture of its own, mean colour " << mean_colour(tile).name().toStdString();
  EXPECT_TRUE(wait_until([&] { return !tile_thumbnail(editor, QStringLiteral("speech")).isNull(); }))
      << "project a's sound tile shows no waveform";
  EXPECT_TRUE(wait_until([&] {
    frame = first_strip_tile(editor, QStringLiteral("ClipFilmstrip"));
    return shows_picture(frame) && !plain_red(frame);
  })) << "project a's clip shows another file's filmstrip";
}

}  // namespace
}  // namespace tarvane::e2e
