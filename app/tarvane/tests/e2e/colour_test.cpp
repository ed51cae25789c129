// Saturated footage as cameras tag it, a BT.709 HD clip and a BT.601 SD clip
// (red, green, blue and magenta quadrants, where the two matrices tell apart
// by 20 levels and more), each opened in the real window: the player, the
// library tile and the clip's filmstrip show the colours ffmpeg reads from
// the file.

#include <gtest/gtest.h>

#include <QColor>
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "editor_driver.hpp"
#include "editor_steps.hpp"
#include "globals/frame_view.hpp"
#include "media_workers/media_fixtures.hpp"

namespace tarvane::e2e {
namespace {

namespace fs = std::filesystem;

using Colours = std::array<QColor, 4>;

// The colours at the centres of the picture's quadrants (left to right, top
// to bottom).
Colours quadrant_centres(const QImage& image) {
  Colours out;
  for (int q = 0; q < 4; ++q) {
    out[q] = image.pixelColor(image.width() / 4 + (q % 2) * image.width() / 2,
                              image.height() / 4 + (q / 2) * image.height() / 2);
  }
  return out;
}

// The file's first picture as ffmpeg turns it into RGB (by its tags, with
// swscale's exact rounding).
QImage ffmpeg_picture(const fs::path& file, int width, int height) {
  const fs::path raw = file.parent_path() / "picture.rgb";
  EXPECT_TRUE(workers::testing::run_ffmpeg("-i " + file.string() +
                                           " -frames:v 1 -vf scale=flags=accurate_rnd+full_chroma_int,format=rgb24 "
                                           "-f rawvideo -pix_fmt rgb24 " + raw.string()));
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes(static_cast<std::size_t>(width) * height * 3);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return QImage(reinterpret_cast<const uchar*>(bytes.data()), width, height, width * 3, QImage::Format_RGB888)
      .copy();
}

// Whether each channel of each quadrant is within `tolerance` of `wanted`.
bool near(const Colours& got, const Colours& wanted, int tolerance) {
  for (int q = 0; q < 4; ++q) {
    if (std::abs(got[q].red() - wanted[q].red()) > tolerance ||
        std::abs(got[q].green() - wanted[q].green()) > tolerance ||
        std::abs(got[q].blue() - wanted[q].blue()) > tolerance) {
      return false;
    }
  }
  return true;
}

std::string said(const Colours& colours) {
  std::string out;
  for (const QColor& c : colours) out += c.name().toStdString() + " ";
  return out;
}

TEST(Colour, EachClipShowsInItsOwnMatrixInThePlayerTileAndStrip) {
  TempHome home("colour");
  struct Clip {
    std::string name;
    int width, height;
    std::string made;  // the matrix its samples are made with, and its tags
  };
  const Clip clips[] = {
      {"hd709", 1280, 720,
       "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p -colorspace bt709 -color_primaries bt709 "
       "-color_trc bt709"},
      {"sd601", 640, 480,
       "scale=out_color_matrix=bt601:out_range=tv,format=yuv420p -colorspace smpte170m -color_primaries "
       "smpte170m -color_trc smpte170m"},
  };
  for (const Clip& c : clips) {
    SCOPED_TRACE(c.name);
    const fs::path file = home.path() / (c.name + ".mp4");
    ASSERT_TRUE(workers::testing::run_ffmpeg(
        "-f lavfi -i color=c=gray:s=" + std::to_string(c.width) + "x" + std::to_string(c.height) +
        ":r=24:d=1,drawbox=x=0:y=0:w=iw/2:h=ih/2:color=0xF01818:t=fill,"
        "drawbox=x=iw/2:y=0:w=iw/2:h=ih/2:color=0x18E018:t=fill,"
        "drawbox=x=0:y=ih/2:w=iw/2:h=ih/2:color=0x1818F0:t=fill,"
        "drawbox=x=iw/2:y=ih/2:w=iw/2:h=ih/2:color=0xF018F0:t=fill,format=gbrp -vf " +
        c.made + " -c:v libx264 -preset ultrafast -qp 0 " + file.string()));
    const Colours wanted = quadrant_centres(ffmpeg_picture(file, c.width, c.height));

    Editor editor;
    ASSERT_TRUE(editor.started());
    ASSERT_TRUE(editor.new_project_with_clip(file));
    auto* player = qobject_cast<globals::FrameView*>(editor.await_item(QStringLiteral("frame_image")));
    ASSERT_NE(player, nullptr);
    Colours shown;
    EXPECT_TRUE(wait_until([&] {
      const QImage frame = player->frame();
      return !frame.isNull() && near(shown = quadrant_centres(frame), wanted, 5);
    })) << "the player shows " << said(shown) << "for " << said(wanted);
    EXPECT_TRUE(wait_until([&] {
      const QImage tile = tile_thumbnail(editor, QString::fromStdString(c.name));
      return !tile.isNull() && near(shown = quadrant_centres(tile), wanted, 5);
    })) << "the library tile shows " << said(shown) << "for " << said(wanted);
    EXPECT_TRUE(wait_until([&] {
      const QImage strip = first_strip_tile(editor, QStringLiteral("ClipFilmstrip"));
      return !strip.isNull() && near(shown = quadrant_centres(strip), wanted, 5);
    })) << "the filmstrip shows " << said(shown) << "for " << said(wanted);
  }
}

}  // namespace
}  // namespace tarvane::e2e
