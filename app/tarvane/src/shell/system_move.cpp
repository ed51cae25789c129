// Window-system moves and resizes anchored at the press (X11: the
// _NET_WM_MOVERESIZE request of the window manager).

#include "shell/system_move.hpp"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tarvane::shell {
namespace {

// The _NET_WM_MOVERESIZE direction for a move (no edges) or an edge or corner.
std::uint32_t direction(Qt::Edges edges) {
  const bool left = edges.testFlag(Qt::LeftEdge);
  const bool right = edges.testFlag(Qt::RightEdge);
  const bool top = edges.testFlag(Qt::TopEdge);
  const bool bottom = edges.testFlag(Qt::BottomEdge);
  // Top and bottom go first so that corners are found before plain sides. The codes run clockwise
  // from the top left: top with left gives 0, top alone 1, top with right 2, and left alone ends
  // the round at 7; 8 is the move.
  if (top) return left ? 0 : right ? 2 : 1;
  if (bottom) return left ? 6 : right ? 4 : 5;
  if (left) return 7;
  if (right) return 3;
  return 8;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
  // The 0 has the server create an unknown name, so getting an atom doesn't show that a window
  // manager supports it; that takes the look into _NET_SUPPORTED.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  // The reply is allocated by xcb and the caller's to free; free accepts the null of a failed
  // request.
  std::free(reply);
  return found;
}

// Whether the running window manager announces the request.
bool manager_moves_windows(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
  const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
  // The length counts 32-bit units, so up to 1024 atoms are read.
  const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 1024);
  xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
  bool found = false;
  // A property that isn't set has format 0 and counts as not announced.
  if (reply != nullptr && reply->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    // The length is in bytes, four to an atom: 256 bytes are 64 atoms.
    const int count = xcb_get_property_value_length(reply) / 4;
    found = std::find(atoms, atoms + count, request) != atoms + count;
  }
  std::free(reply);
  return found;
}

}  // namespace

bool start_system_move_resize(QWindow& window, Qt::Edges edges, QPointF press) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  QScreen* screen = window.screen();
  if (x11 == nullptr || x11->connection() == nullptr || screen == nullptr || window.winId() == 0) {
    return edges == Qt::Edges() ? window.startSystemMove() : window.startSystemResize(edges);
  }
  xcb_connection_t* connection = x11->connection();
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t request = atom(connection, "_NET_WM_MOVERESIZE");
  // Nothing has been sent or ungrabbed yet, so on false the press is as it was.
  if (request == XCB_ATOM_NONE || !manager_moves_windows(connection, root, request)) return false;
  // The screen's origin is the same in logical and in device pixels.
  const QPointF origin = screen->geometry().topLeft();
  // Only the distance from the screen's origin is scaled: with origin (1920, 0), ratio 2 and a
  // press at (2020, 50), the result is (2120, 100).
  const QPoint at = (origin + (press - origin) * screen->devicePixelRatio()).toPoint();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = request;
  message.data.data32[0] = static_cast<std::uint32_t>(at.x());
  message.data.data32[1] = static_cast<std::uint32_t>(at.y());
  message.data.data32[2] = direction(edges);
  // Names the left button as the one held, which the manager watches for the release that ends the
  // drag.
  message.data.data32[3] = XCB_BUTTON_INDEX_1;
  message.data.data32[4] = 1;  // a normal application
  // The manager takes the pointer over from the press's implicit grab.
  xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
  // Sent to the root with the substructure masks, because that is where a window manager listens;
  // the window itself is named inside the message.
  xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  // xcb buffers requests, so without the flush the drag could start late. True means the request
  // went out, not that the manager acted on it.
  xcb_flush(connection);
  return true;
}

}  // namespace tarvane::shell
