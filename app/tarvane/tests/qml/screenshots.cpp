/*
 * Grabs the item's whole window, cuts out the rectangle the item covers and writes it as a PNG
 * under the configured folder.
 */
#include "screenshots.hpp"

#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtGlobal>

namespace {

// An unset variable and an empty one both read as an empty string, which means off.
QString folder() { return qEnvironmentVariable("TARVANE_SCREENSHOT_DIR"); }

}  // namespace

bool Screenshots::enabled() const { return !folder().isEmpty(); }

void Screenshots::save(QQuickItem* item, const QString& name) const {
  if (!enabled() || item == nullptr || item->window() == nullptr) return;
  // Only plain names, so a file never lands outside the folder.
  static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]+(/[A-Za-z0-9_-]+)*$"));
  if (!allowed.match(name).hasMatch()) {
    qWarning("screenshot name not allowed: %s", qPrintable(name));
    return;
  }
  const QImage window = item->window()->grabWindow();
  // The software renderer hands back device pixels without tagging the image.
  const qreal dpr = item->window()->width() > 0 ? qreal(window.width()) / item->window()->width() : 1.0;
  // Scene units become device pixels. At a ratio of 1.5, an item at x 5 and 21 wide starts at
  // pixel 7 (7.5 rounded down) and is cut 32 wide (31.5 rounded up).
  const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
  const QRect pixels(static_cast<int>(std::floor(scene.x() * dpr)), static_cast<int>(std::floor(scene.y() * dpr)),
                     static_cast<int>(std::ceil(scene.width() * dpr)), static_cast<int>(std::ceil(scene.height() * dpr)));
  const QString path = QDir(folder()).filePath(name + QStringLiteral(".png"));
  // Saving an image does not create folders, and a name with "/" may point into a new one.
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!window.copy(pixels).save(path)) qWarning("could not write screenshot %s", qPrintable(path));
}
