#pragma once
// Lets the Quick Tests write what they draw as PNG files, so anyone can look
// at the panels (scripts/screenshots). Writing happens only when the
// environment variable TARVANE_SCREENSHOT_DIR names a folder; otherwise
// `save` does nothing and the tests run as in CI. Images are taken at the
// window's device pixel ratio, so QT_SCALE_FACTOR=2 gives the 200 % view.
#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Screenshots : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool enabled READ enabled CONSTANT)

 public:
  using QObject::QObject;
  bool enabled() const;
  // Saves what `item` covers in its window as <folder>/<name>.png; `name`
  // may hold "/" to group the files by area.
  Q_INVOKABLE void save(QQuickItem* item, const QString& name) const;
};
