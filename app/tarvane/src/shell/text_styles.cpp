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

GlyphWarmUp::~GlyphWarmUp() = default;

bool GlyphWarmUp::step() {
  const std::size_t steps = entries_.size() * (draw_pictures_ ? kPixelPositions : 1);
  if (next_ >= steps) return false;
  const std::size_t position = next_ / entries_.size();
  Entry& entry = entries_[next_ % entries_.size()];
  ++next_;
  if (position == 0) {
    // As a Text item lays out plain text with the toolkit's own rendering:
    // one line, positions from the font's design metrics.
    entry.layout = std::make_unique<QTextLayout>(entry.text, entry.font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    entry.layout->setTextOption(option);
    entry.layout->beginLayout();
    (void)entry.layout->createLine();
    entry.layout->endLayout();
  }
  const QTextLine line = entry.layout->lineAt(0);
  if (!draw_pictures_ || !line.isValid()) return next_ < steps;
  // Drawn on an image as the software renderer draws on the window's, the
  // text shifted by its step's part of a device pixel.
  const double dpr = device_pixel_ratio_;
  QImage image(static_cast<int>(std::ceil(line.naturalTextWidth() * dpr)) + 3,
               static_cast<int>(std::ceil(line.height() * dpr)) + 2,
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  entry.layout->draw(&painter, QPointF(static_cast<double>(position) / (kPixelPositions * dpr), 0));
  return next_ < steps;
}

}  // namespace tarvane::shell
