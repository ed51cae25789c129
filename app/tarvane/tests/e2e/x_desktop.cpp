/*
 * Drives and inspects the desktop through the X server itself: input is injected with XTest, so it
 * travels through the server and the window manager like that of real devices, and window state is
 * read back from X properties. Pointer and key functions funnel into one sender, which settles
 * after each event so the next one meets an editor that has had time to react. Requests to the
 * window manager go as client messages to the root window and settle the same way. Everything uses
 * Qt's own connection, which exists only on the xcb platform, so callers check on_x() first;
 * without it, input is silently dropped.
 */
#include "x_desktop.hpp"

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <cstring>

namespace tarvane::e2e::x11 {
namespace {

xcb_connection_t* connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The first screen's root; windows on further X screens are not considered.
xcb_window_t root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

double scale() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

// Waits until the server has handled every request sent so far, then lets
// the editor handle the events that followed from them.
void settle(xcb_connection_t* c) {
  // The server answers requests in order, so this reply, whose content is unused, proves the
  // earlier ones were handled. Waiting for it also flushes them.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  // Several rounds with pauses, at least 30 ms in all, because the window manager is another
  // process and its reactions arrive later than the reply.
  for (int i = 0; i < 6; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QTest::qSleep(5);
  }
}

// The position counts for motion only, where detail 0 makes it absolute on the root; buttons and
// keys act wherever the pointer and the focus already are.
void fake(std::uint8_t type, std::uint8_t detail, QPoint at = {}) {
  xcb_connection_t* c = connection();
  if (c == nullptr) return;
  xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root(c), static_cast<std::int16_t>(at.x()),
                      static_cast<std::int16_t>(at.y()), XCB_NONE);
  settle(c);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return found;
}

// The caller frees the reply, which is null on failure. A property that is unset or of another
// type comes back without value bytes, so callers check format and length before reading. The
// limit is counted in 32-bit words, which makes it 16 MiB.
xcb_get_property_reply_t* property(std::uint32_t window, const char* name, xcb_atom_t type) {
  xcb_connection_t* c = connection();
  if (c == nullptr) return nullptr;
  return xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(c, name), type, 0, 1u << 22),
                                nullptr);
}

xcb_get_property_reply_t* property(const QWindow& window, const char* name, xcb_atom_t type) {
  return property(static_cast<std::uint32_t>(window.winId()), name, type);
}

// The windows (32-bit words) a property of the root or of a window lists.
std::vector<std::uint32_t> windows_in(std::uint32_t window, const char* name) {
  std::vector<std::uint32_t> windows;
  xcb_get_property_reply_t* reply = property(window, name, XCB_ATOM_WINDOW);
  if (reply != nullptr && reply->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    // The value length is in bytes, four to each window id.
    windows.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return windows;
}

QString title_of(std::uint32_t window) {
  xcb_connection_t* c = connection();
  xcb_get_property_reply_t* reply = property(window, "_NET_WM_NAME", atom(c, "UTF8_STRING"));
  QString title;
  if (reply != nullptr && reply->format == 8) {
    title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
  }
  std::free(reply);
  return title;
}

// A request about the window to the window manager, with its first two words
// (where the request says it comes from a pager or task bar, and when).
void ask_window_manager(const QWindow& window, const char* request, std::uint32_t first,
                        std::uint32_t second) {
  xcb_connection_t* c = connection();
  if (c == nullptr) return;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(window.winId());
  message.type = atom(c, request);
  message.data.data32[0] = first;
  message.data.data32[1] = second;
  // A window manager selects these two masks on the root, which is how a message sent there
  // reaches it although it names another window.
  xcb_send_event(c, 0, root(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  settle(c);
}

constexpr std::uint32_t kFromPager = 2;

}  // namespace

// Finds the key that carries the keysym at any shift level, or 0, which is never a valid keycode.
// No modifier is pressed for it: a capital and its small letter give the same key.
std::uint8_t keycode_of(xcb_connection_t* c, std::uint32_t keysym) {
  if (c == nullptr) return 0;
  const xcb_setup_t* setup = xcb_get_setup(c);
  const std::uint8_t first = setup->min_keycode;
  // Keycodes run from 8 at the lowest to 255, so the count is at most 248 and fits the byte.
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
  xcb_get_keyboard_mapping_reply_t* map =
      xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
  if (map == nullptr) return 0;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  const int per = map->keysyms_per_keycode;
  std::uint8_t found = 0;
  for (int k = 0; k < count && found == 0; ++k) {
    for (int i = 0; i < per; ++i) {
      // The table is one row of `per` keysyms for each keycode. With 7 to a row and a first
      // keycode of 8, index 210 is row 30, keycode 38.
      if (syms[k * per + i] == keysym) {
        found = static_cast<std::uint8_t>(first + k);
        break;
      }
    }
  }
  std::free(map);
  return found;
}

bool on_x() { return QGuiApplication::platformName() == QStringLiteral("xcb") && connection() != nullptr; }

void move_to(QPointF global) {
  // The screen starts at the origin: its device pixels are the logical ones scaled.
  fake(XCB_MOTION_NOTIFY, 0, (global * scale()).toPoint());
}

void press() { fake(XCB_BUTTON_PRESS, 1); }

void release() { fake(XCB_BUTTON_RELEASE, 1); }

void click_at(QPointF global) {
  move_to(global);
  press();
  release();
}

QPointF global_centre(const QQuickItem* item) {
  return item->window()->mapToGlobal(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

// The button stays down along the whole path, and each point is settled before the next, so the
// editor can follow the intermediate moves.
void drag(QPointF from, const std::vector<QPointF>& path) {
  move_to(from);
  press();
  for (const QPointF& to : path) move_to(to);
  release();
}

// The key stays held in the server until key_up is called with the same keysym. A keysym absent
// from the keyboard map sends nothing.
void key_down(std::uint32_t keysym) {
  if (const std::uint8_t code = keycode_of(connection(), keysym); code != 0)
    fake(XCB_KEY_PRESS, code);
}

void key_up(std::uint32_t keysym) {
  if (const std::uint8_t code = keycode_of(connection(), keysym); code != 0)
    fake(XCB_KEY_RELEASE, code);
}

void tap(std::uint32_t keysym) {
  key_down(keysym);
  key_up(keysym);
}

void activate(const QWindow& window) {
  ask_window_manager(window, "_NET_ACTIVE_WINDOW", kFromPager, XCB_CURRENT_TIME);
}

// This request carries the time first and the source second, the reverse of the order used for
// activation.
void close(const QWindow& window) {
  ask_window_manager(window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, kFromPager);
}

// In logical pixels: a hint of 1600 at scale 2 gives 800, with fractions cut off. The result is an
// invalid QSize when the window states no minimum.
QSize minimum_size_hint(const QWindow& window) {
  xcb_get_property_reply_t* reply = property(window, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
  QSize minimum;
  // flags, x, y, width, height, min_width, min_height, …; PMinSize is bit 4.
  if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 7 * 4) {
    const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    if ((hints[0] & (1u << 4)) != 0) {
      minimum = QSize(static_cast<int>(hints[5] / scale()), static_cast<int>(hints[6] / scale()));
    }
  }
  std::free(reply);
  return minimum;
}

std::vector<QSize> icon_sizes(const QWindow& window) {
  std::vector<QSize> sizes;
  xcb_get_property_reply_t* reply = property(window, "_NET_WM_ICON", XCB_ATOM_CARDINAL);
  if (reply != nullptr && reply->format == 32) {
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    const std::size_t words = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4;
    // Each icon: its width, its height, then width × height ARGB pixels.
    for (std::size_t at = 0; at + 2 <= words;) {
      const std::size_t width = data[at];
      const std::size_t height = data[at + 1];
      // Stops at an empty or cut-off icon, keeping the sizes found so far, so no header is read
      // from beyond the data.
      if (width == 0 || height == 0 || at + 2 + width * height > words) break;
      sizes.emplace_back(static_cast<int>(width), static_cast<int>(height));
      // A 16 x 16 icon takes 2 + 256 words, so the next one starts 258 further on.
      at += 2 + width * height;
    }
  }
  std::free(reply);
  return sizes;
}

// Looks through the windows of every application the window manager lists, not just the editor's,
// and wants the exact title. Several windows may match.
std::vector<std::uint32_t> managed_windows_titled(const QString& title) {
  std::vector<std::uint32_t> found;
  xcb_connection_t* c = connection();
  if (c == nullptr) return found;
  for (const std::uint32_t window : windows_in(root(c), "_NET_CLIENT_LIST")) {
    if (title_of(window) == title) found.push_back(window);
  }
  return found;
}

// 0 means that the window names no owner.
std::uint32_t transient_for(std::uint32_t window) {
  const std::vector<std::uint32_t> owner = windows_in(window, "WM_TRANSIENT_FOR");
  return owner.empty() ? 0 : owner.front();
}

std::uint32_t active_window() {
  xcb_connection_t* c = connection();
  if (c == nullptr) return 0;
  const std::vector<std::uint32_t> active = windows_in(root(c), "_NET_ACTIVE_WINDOW");
  return active.empty() ? 0 : active.front();
}

}  // namespace tarvane::e2e::x11
