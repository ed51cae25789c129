#pragma once
// Moves and resizes of the main window that the window system carries out
// with the pointer, started from the point where the button went down.
//
// The title bar and the resize edges ask for them only once the pointer has
// travelled a little; the toolkit's own request would have the window system
// follow the pointer from where it is by then, and the window would lag
// behind by that first travel for the whole drag.

#include <QPointF>
#include <QWindow>

namespace tarvane::shell {

// Starts a system move (no edges) or a resize from `edges` as if it had
// begun at `press` (global, logical pixels) with the left button. Where the
// window system offers no such request the toolkit's own, from the
// pointer's place, is tried. False when the window system refuses.
bool start_system_move_resize(QWindow& window, Qt::Edges edges, QPointF press);

}  // namespace tarvane::shell
