#pragma once
// Pieces shared by the accessibility interfaces the editor gives its own
// items in the place of the toolkit's.

#include <QAccessible>
#include <QQuickItem>
#include <QRect>

namespace tarvane::globals {

// The interface of the nearest accessible item above `item`, else of its
// window; null without a window.
[[nodiscard]] QAccessibleInterface* accessible_parent(const QQuickItem& item);

// The item's rectangle on the screen; empty without a window.
[[nodiscard]] QRect screen_rect(const QQuickItem& item);

// Invisible (no window, hidden, transparent), disabled and focused as the
// item is; the caller adds what its role has.
[[nodiscard]] QAccessible::State item_state(const QQuickItem& item);

}  // namespace tarvane::globals
