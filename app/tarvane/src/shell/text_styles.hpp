#pragma once
// The font engines and glyphs of a screen's text, made ahead of its first
// layout and drawing.
//
// Each text style (a pixel size and weight of the application's font) needs
// a font engine the first time a text of it is laid out: the font file is
// opened and the system's font configuration is matched for its rendering
// settings, which is most of what laying out the first texts of a screen
// costs. Each glyph then has its metrics read from the font when first laid
// out, and its picture drawn when first drawn, and the engine keeps both.
// Engines are kept per thread, so only the UI thread can make them for its
// texts. The shell makes the start screen's while the window's QML compiles
// on the engine's loading thread, a wait this thread would otherwise spend
// idle; a style or glyph missing from the lists is made when first needed,
// as any other.

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include <QFont>
#include <QString>

class QTextLayout;

namespace tarvane::shell {

struct TextStyle {
  int pixel_size = 13;
  int weight = 400;  // QFont's scale: 400 regular, 500 medium, 600 semibold
  // The characters the screen shows in this style apart from the user's own
  // names (the recent projects').
  std::u16string_view characters;
};

// Every style of the start screen's text (StartScreen.qml and the parts it
// shows: the navigation, the start cards, the badges, the recent rows and
// the empty list's note, the window buttons), with its fixed texts; the
// recent projects' names are in 13 px regular, their paths in 11 px.
inline constexpr std::array<TextStyle, 7> kStartScreenTextStyles{{
    {11, 400,
     u"Prompt-to-edit video Runs on-device \u00B7 open source Soon Start with a blank timeline. "
     u"Browse for a .tarvane file. Projects you save will show up here for quick access. "
     u"0123456789 \u25B6"},
    {12, 500, u"Home Templates Learn Local workspace Open \u2500\u2715"},
    {13, 400, u"Create a new edit, or reopen something recent. No recent projects yet"},
    {13, 600, u"Recent projects"},
    {15, 600, u"Tarvane New project Open project"},
    {22, 600, u"Start a project"},
    {24, 600, u"+"},
}};

// The styles of a recent project's name and path.
inline constexpr TextStyle kRecentNameStyle{13, 400, u""};
inline constexpr TextStyle kRecentPathStyle{11, 400, u""};

// A face the start screen's layout asks for though no text shows it: Qt's
// text layout makes the 12 px face (Text's smallest fitted size) of a
// smaller text's weight when it lays the text out in a box narrower than the
// text, as the recent section's 11 px texts are before the section has its
// width.
inline constexpr TextStyle kNarrowSmallTextFace{12, 400, u""};

// The application's font in a style, as a Text item of the style resolves
// it: the pixel size and weight set, upright.
QFont font_of(const TextStyle& style);

// Makes the engine of each style in the application's font on the calling
// thread, which must be the one that lays the texts out. Needs the
// application object.
void make_font_engines(std::span<const TextStyle> styles);

// Lays out and draws texts, one step at a time, so that their glyphs'
// metrics and pictures are in their engines when a window first shows them.
// The pictures are drawn at `device_pixel_ratio` as the software renderer
// draws them, and only with `draw_pictures`: the GPU renderers make their
// own. A glyph's picture is made for where it falls within a pixel, to a
// quarter pixel (the font engine's four positions), and a text on the window
// lies wherever its item does: every text is laid out and drawn once first,
// then drawn again a quarter, a half and three quarters of a pixel along, so
// that each of its glyphs has all four pictures.
class GlyphWarmUp {
 public:
  GlyphWarmUp(std::span<const TextStyle> styles, double device_pixel_ratio, bool draw_pictures);
  ~GlyphWarmUp();
  // Adds a text in a style; texts are added before the first step.
  void add(const TextStyle& style, const QString& text);
  // Lays out or draws the next text; false once every text is done.
  bool step();

 private:
  struct Entry {
    QFont font;
    QString text;
    std::unique_ptr<QTextLayout> layout;  // made by the first step of the text
  };
  // The positions within a pixel the engine makes a glyph's pictures for.
  static constexpr int kPixelPositions = 4;
  std::vector<Entry> entries_;
  std::size_t next_ = 0;
  double device_pixel_ratio_;
  bool draw_pictures_;
};

}  // namespace tarvane::shell
