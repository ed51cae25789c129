#pragma once
// The editor's window on an X display as the display server and the window
// manager see it: the real pointer (moved and pressed through the server, so
// the window manager takes part as it does for a person) and the window's
// properties that the window manager and the task bar read.

#include <QPointF>
#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QWindow>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace tarvane::e2e::x11 {

// True on an X display (the xcb platform).
[[nodiscard]] bool on_x();

// The real pointer, at a global position in the editor's logical pixels.
void move_to(QPointF global);
void press();
void release();
void click_at(QPointF global);
// The middle of `item` as a global position, for the real pointer.
[[nodiscard]] QPointF global_centre(const QQuickItem* item);
// Press at `from`, move through `path` one step per point, release.
void drag(QPointF from, const std::vector<QPointF>& path);

// The real keyboard: holds, lets go of or taps the key that types `keysym`
// (an X keysym: 0xffe1 is the left Shift, a lower-case letter its ASCII
// code). A keysym the keyboard has no key for does nothing.
void key_down(std::uint32_t keysym);
void key_up(std::uint32_t keysym);
void tap(std::uint32_t keysym);
// The first key of `connection`'s keyboard whose mapping holds `keysym`; 0
// for none (and for no connection).
[[nodiscard]] std::uint8_t keycode_of(xcb_connection_t* connection, std::uint32_t keysym);

// Asks the window manager to bring the window back and activate it, as a
// task bar does for a minimised window.
void activate(const QWindow& window);
// Asks the window manager to close the window, as its Alt+F4 or a task
// bar's Close does; the window manager then asks the window itself.
void close(const QWindow& window);

// The smallest size the window tells the window manager it can take
// (WM_NORMAL_HINTS), in the editor's logical pixels; empty when it names none.
[[nodiscard]] QSize minimum_size_hint(const QWindow& window);
// The sizes of the icons in the window's _NET_WM_ICON, in device pixels.
[[nodiscard]] std::vector<QSize> icon_sizes(const QWindow& window);

// The windows of any program the window manager manages titled `title`
// (_NET_CLIENT_LIST, _NET_WM_NAME): the dialog program's, for one.
[[nodiscard]] std::vector<std::uint32_t> managed_windows_titled(const QString& title);
// The window `window` belongs to (WM_TRANSIENT_FOR); 0 for none.
[[nodiscard]] std::uint32_t transient_for(std::uint32_t window);
// The window the window manager has made active; 0 for none.
[[nodiscard]] std::uint32_t active_window();

}  // namespace tarvane::e2e::x11
