#pragma once
// The font engines of a screen's text, made ahead of its first layout.
//
// Each text style (a pixel size and weight of the application's font) needs
// a font engine the first time a text of it is laid out: the font file is
// opened and the system's font configuration is matched for its rendering
// settings, which is most of what laying out the first texts of a screen
// costs. Engines are kept per thread, so only the UI thread can make them
// for its texts. The shell makes the start screen's while the window's QML
// compiles on the engine's loading thread, a wait this thread would
// otherwise spend idle; a style missing from the list is made at its first
// layout, as any other.

#include <array>
#include <span>

namespace tarvane::shell {

struct TextStyle {
  int pixel_size = 13;
  int weight = 400;  // QFont's scale: 400 regular, 500 medium, 600 semibold
};

// Every style of the start screen's text (StartScreen.qml and the parts it
// shows: the navigation, the start cards, the badges, the recent rows and
// the empty list's note, the window buttons).
inline constexpr std::array<TextStyle, 7> kStartScreenTextStyles{{
    {11, 400},
    {12, 500},
    {13, 400},
    {13, 600},
    {15, 600},
    {22, 600},
    {24, 600},
}};

// Makes the engine of each style in the application's font on the calling
// thread, which must be the one that lays the texts out. Needs the
// application object.
void make_font_engines(std::span<const TextStyle> styles);

}  // namespace tarvane::shell
