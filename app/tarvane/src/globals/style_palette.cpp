// StylePalette: the colour scheme, accent and default colours, following the platform.

#include "globals/style_palette.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

#include "logic/accent_color.hpp"

namespace tarvane::globals {
namespace {

shell::Rgba8 to_rgba8(const QColor& c) {
  const QColor rgb = c.toRgb();
  return shell::Rgba8{static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                      static_cast<std::uint8_t>(rgb.blue()), static_cast<std::uint8_t>(rgb.alpha())};
}

}  // namespace

QColor StylePalette::accent_background() const {
  return adjust_accent(dark_color_scheme() ? QColor(0x60, 0xcd, 0xff) : QColor(0x00, 0x5f, 0xb8));
}

// The texts that read this colour sit on the editor's dark panels in either
// scheme, so a near-black light-scheme foreground would make them unreadable:
// it is white in both.
QColor StylePalette::foreground() const { return QColor(0xff, 0xff, 0xff); }

QColor StylePalette::background() const {
  return dark_color_scheme() ? QColor(0x00, 0x00, 0x00) : QColor(0xff, 0xff, 0xff);
}

QColor StylePalette::adjust_accent(const QColor& fallback) const {
  const shell::Rgba8 c = shell::adjust_accent(to_rgba8(fallback), to_rgba8(m_accent));
  return QColor(c.r, c.g, c.b, c.a);
}

void StylePalette::set_platform_appearance(ColorScheme scheme, const QColor& accent) {
  const QColor rgb = accent.isValid() ? accent.toRgb() : QColor(0, 0, 0, 0);
  if (scheme == m_scheme && rgb == m_accent) return;
  m_scheme = scheme;
  m_accent = rgb;
  emit appearanceChanged();
}

void StylePalette::follow_platform() {
  read_platform();
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->installEventFilter(this);
}

bool StylePalette::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange) {
    read_platform();
  }
  return QObject::eventFilter(watched, event);
}

void StylePalette::read_platform() {
  // This Qt version reports neither a colour scheme nor an accent colour. A
  // platform theme that draws windows darker than their text is a dark
  // scheme; the accent stays "none", so the built-in accents are used.
  const QPalette palette = QGuiApplication::palette();
  const bool dark = palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
  set_platform_appearance(dark ? Dark : Light, QColor(0, 0, 0, 0));
}

}  // namespace tarvane::globals
