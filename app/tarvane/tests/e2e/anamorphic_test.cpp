// Anamorphic footage, as HDV and DV cameras record it (pixels stored wider or
// narrower than they are shown), put on a new project's timeline through the
// real window: the canvas takes the size the picture is shown at, and a square
// the camera saw is a square in the player and in the exported movie, whose
// pixels are square.

#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <string>
#include <vector>

#include "dialog_steps.hpp"
#include "editor_driver.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

// The width and height of the red pixels' bounding box; 0 × 0 without any.
QSize red_extent(const QImage& picture) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  int left = rgb.width(), right = -1, top = rgb.height(), bottom = -1;
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) {
      const QColor c = rgb.pixelColor(x, y);
      if (c.red() < 160 || c.green() > 90 || c.blue() > 90) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  return right < 0 ? QSize() : QSize(right - left + 1, bottom - top + 1);
}

// The movie's first picture in RGB, as ffmpeg reads it.
QImage first_picture(const fs::path& movie, int width, int height) {
  const fs::path raw = movie.parent_path() / "picture.rgb";
  EXPECT_TRUE(workers::testing::run_ffmpeg(
      "-i " + movie.string() + " -frames:v 1 -f rawvideo -pix_fmt rgb24 " + raw.string()));
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes(static_cast<std::size_t>(width) * height * 3);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return QImage(reinterpret_cast<const uchar*>(bytes.data()), width, height, width * 3,
                QImage::Format_RGB888)
      .copy();
}

TEST(AnamorphicFootage, IsShownEditedAndExportedAtTheAspectItWasFilmedIn) {
  TempHome home("anamorphic");
  struct Case {
    const char* name;
    int shown_width, shown_height;  // the picture as the camera saw it
    int stored_width;
    const char* pixel_aspect;
    int square;  // the side of the red square in it
  };
  const Case cases[] = {
      {"hdv", 480, 270, 360, "4/3", 120},  // 1440 × 1080 shown as 1920 × 1080, scaled down
      {"dv", 320, 240, 360, "8/9", 80},    // NTSC DV's 720 × 480 shown as 640 × 480, scaled down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path footage = home.path() / (std::string(c.name) + ".mp4");
    const std::string n = std::to_string(c.square);
    const std::string drawn =
        "color=c=black:s=" + std::to_string(c.shown_width) + "x" + std::to_string(c.shown_height) +
        ":r=25:d=1,drawbox=x=" + std::to_string((c.shown_width - c.square) / 2) +
        ":y=" + std::to_string((c.shown_height - c.square) / 2) + ":w=" + n + ":h=" + n +
        ":color=red:t=fill";
    ASSERT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i " + drawn + ",scale=" + std::to_string(c.stored_width) + ":" +
        std::to_string(c.shown_height) + ",setsar=" + c.pixel_aspect +
        " -c:v libx264 -pix_fmt yuv420p " + footage.string()));

    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_TRUE(editor.new_project_with_clip(footage));
    EXPECT_TRUE(
        editor.wait_for(QStringLiteral("EditorState.project.timeline.canvas_width === %1 && "
                                       "EditorState.project.timeline.canvas_height === %2")
                            .arg(c.shown_width)
                            .arg(c.shown_height)))
        << editor.eval(QStringLiteral("EditorState.project.timeline.canvas_width")).toInt();

    auto* player =
        qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
    ASSERT_NE(player, nullptr);
    QSize shown;
    ASSERT_TRUE(wait_until([&] {
      shown = red_extent(player->frame());
      return !shown.isEmpty();
    }));
    // The player's picture may be smaller than the canvas; the square stays
    // square (within a pixel of scaling at each edge).
    EXPECT_NEAR(static_cast<double>(shown.width()) / shown.height(), 1.0, 4.0 / shown.height())
        << shown.width() << " x " << shown.height() << " in " << player->frame().width() << " x "
        << player->frame().height();

    const fs::path movie = home.path() / (std::string(c.name) + "-out.mp4");
    ASSERT_TRUE(export_through_dialog(editor, movie));
    // No pixel aspect is written: its pixels are square.
    EXPECT_EQ(output_of("ffprobe -v error -select_streams v -show_entries "
                        "stream=width,height,sample_aspect_ratio "
                        "-of csv=p=0 " +
                        movie.string()),
              std::to_string(c.shown_width) + "," + std::to_string(c.shown_height) + ",N/A");
    const QSize exported = red_extent(first_picture(movie, c.shown_width, c.shown_height));
    EXPECT_NEAR(exported.width(), c.square, 2);
    EXPECT_NEAR(exported.height(), c.square, 2);
  }
}

}  // namespace
}  // namespace tarvane::e2e
