// Font engines and glyphs made ahead of a screen's first layout and drawing.

#include "shell/text_styles.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

namespace tarvane::shell {

QFont font_of(const TextStyle& style) {
  QFont font = QGuiApplication::font();
  font.setPixelSize(style.pixel_size);
  font.setWeight(static_cast<QFont::Weight>(style.weight));
  font.setItalic(false);
  return font;
}

void make_font_engines(std::span<const TextStyle> styles) {
  // The metrics ask for the engine, which the thread's font cache keeps.
  for (const TextStyle& style : styles) (void)QFontMetricsF(font_of(style)).height();
}

GlyphWarmUp::GlyphWarmUp(std::span<const TextStyle> styles, double device_pixel_ratio,
                         bool draw_pictures)
    : device_pixel_ratio_(device_pixel_ratio), draw_pictures_(draw_pictures) {
  for (const TextStyle& style : styles) {
    add(style, QString::fromUtf16(style.characters.data(), static_cast<qsizetype>(style.characters.size())));
  }
}

void GlyphWarmUp::add(const TextStyle& style, const QString& text) {
  if (!text.isEmpty()) entries_.push_back({font_of(style), text});
}

bool GlyphWarmUp::step() {
  if (next_ >= entries_.size()) return false;
  const Entry& entry = entries_[next_++];
  // As a Text item lays out plain text with the toolkit's own rendering:
  // one line, positions from the font's design metrics.
  QTextLayout layout(entry.text, entry.font);
  QTextOption option;
  option.setUseDesignMetrics(true);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!draw_pictures_ || !line.isValid()) return next_ < entries_.size();
  // Drawn on an image as the software renderer draws on the window's.
  const double dpr = device_pixel_ratio_;
  QImage image(static_cast<int>(std::ceil(line.naturalTextWidth() * dpr)) + 2,
               static_cast<int>(std::ceil(line.height() * dpr)) + 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  layout.draw(&painter, QPointF(0, 0));
  return next_ < entries_.size();
}

}  // namespace tarvane::shell
