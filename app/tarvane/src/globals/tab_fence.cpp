// TabFence: Tab and Shift+Tab kept inside one item, by a filter on its window.

#include "globals/tab_fence.hpp"

#include <QKeyEvent>

namespace tarvane::globals {

void TabFence::set_scope(QQuickItem* scope) {
  if (scope_ == scope) return;
  if (scope_ != nullptr) disconnect(scope_, &QQuickItem::windowChanged, this, &TabFence::watch);
  scope_ = scope;
  if (scope_ != nullptr) connect(scope_, &QQuickItem::windowChanged, this, &TabFence::watch);
  watch(scope_ != nullptr ? scope_->window() : nullptr);
  emit scope_changed();
}

void TabFence::watch(QQuickWindow* window) {
  if (window_ == window) return;
  if (window_ != nullptr) window_->removeEventFilter(this);
  window_ = window;
  if (window_ != nullptr) window_->installEventFilter(this);
}

bool TabFence::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || watched != window_ || scope_ == nullptr) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  QQuickItem* from = window_->activeFocusItem();
  if (!scope_->isVisible() || from == nullptr || (from != scope_ && !scope_->isAncestorOf(from)))
    return false;
  const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
  // The window's Tab stops form a ring: walking it from the item with the
  // keys meets the next stop inside the scope, or comes round to the first
  // stop met (the item with the keys need not be a stop itself).
  QQuickItem* first = from->nextItemInFocusChain(forward);
  QQuickItem* item = first;
  while (item != nullptr && !scope_->isAncestorOf(item)) {
    item = item->nextItemInFocusChain(forward);
    if (item == first) item = nullptr;
  }
  if (item != nullptr && item != from) item->forceActiveFocus(Qt::TabFocusReason);
  return true;
}

}  // namespace tarvane::globals
