#pragma once
// The colours the widgets share: whether the window uses a dark or a light
// colour scheme, the accent, and the default text and window colours. Only the
// user interface reads it; the shell feeds it what the platform reports.
#include <QColor>
#include <QObject>

#include "globals/global_base.hpp"

namespace tarvane::globals {

class StylePalette final : public QObject {
  Q_OBJECT
  Q_PROPERTY(ColorScheme color_scheme READ color_scheme NOTIFY appearanceChanged)
  Q_PROPERTY(bool dark_color_scheme READ dark_color_scheme NOTIFY appearanceChanged)
  Q_PROPERTY(QColor accent_background READ accent_background NOTIFY appearanceChanged)
  Q_PROPERTY(QColor foreground READ foreground NOTIFY appearanceChanged)
  Q_PROPERTY(QColor background READ background NOTIFY appearanceChanged)

 public:
  enum ColorScheme { Unknown, Dark, Light };
  Q_ENUM(ColorScheme)

  using QObject::QObject;

  ColorScheme color_scheme() const { return m_scheme; }
  // An unknown scheme counts as light.
  bool dark_color_scheme() const { return m_scheme == Dark; }
  QColor accent_background() const;
  QColor foreground() const;
  QColor background() const;

  // `fallback` with the hue and chroma of the platform's accent colour, or
  // `fallback` itself when the platform offers none. Always opaque.
  Q_INVOKABLE QColor adjust_accent(const QColor& fallback) const;

  // What the platform reports for the window: its colour scheme and its
  // accent colour (alpha 0 when it has none). The shell sets it at start-up
  // and whenever the platform's palette changes; tests set it to draw either
  // scheme.
  Q_INVOKABLE void set_platform_appearance(ColorScheme scheme, const QColor& accent);

  // Reads the platform's appearance now and again after every change of the
  // application palette, for as long as this palette lives.
  void follow_platform();

 signals:
  void appearanceChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void read_platform();

  ColorScheme m_scheme = Unknown;
  QColor m_accent = QColor(0, 0, 0, 0);
};


}  // namespace tarvane::globals
