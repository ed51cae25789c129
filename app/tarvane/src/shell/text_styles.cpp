// Font engines made ahead of a screen's first layout.

#include "shell/text_styles.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace tarvane::shell {

void make_font_engines(std::span<const TextStyle> styles) {
  for (const TextStyle& style : styles) {
    // As a Text item of the style resolves it: the application's font with
    // the pixel size and weight set, upright.
    QFont font = QGuiApplication::font();
    font.setPixelSize(style.pixel_size);
    font.setWeight(static_cast<QFont::Weight>(style.weight));
    font.setItalic(false);
    // The metrics ask for the engine, which the thread's font cache keeps.
    (void)QFontMetricsF(font).height();
  }
}

}  // namespace tarvane::shell
