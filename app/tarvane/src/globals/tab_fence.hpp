#pragma once
// Keeps Tab and Shift+Tab inside one item while it is shown (an open
// dialog): the keys move to the next or previous Tab stop inside it, round
// from its last stop to its first, and never to a control behind it. Only a
// press while the keys are in the item or on the item itself is taken; a
// list a control opened over it (a popup) keeps its own Tab.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <QtQml/qqml.h>

namespace tarvane::globals {

class TabFence : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The item the keys stay in; none keeps nothing.
  Q_PROPERTY(QQuickItem* scope READ scope WRITE set_scope NOTIFY scope_changed)

 public:
  using QObject::QObject;

  QQuickItem* scope() const { return scope_; }
  void set_scope(QQuickItem* scope);

 signals:
  void scope_changed();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(QQuickWindow* window);

  QPointer<QQuickItem> scope_;
  QPointer<QQuickWindow> window_;
};

}  // namespace tarvane::globals
