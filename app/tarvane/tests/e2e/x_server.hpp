#pragma once
// An X server of a test's own (Xvfb) for editors started in processes of
// their own: the test decides when its display goes away, and kills it as
// the end of a remote session takes a display away. The test's connection to
// it is a person's keyboard and pointer there.

#include <cstdint>
#include <memory>
#include <string>

#include <QProcess>

struct xcb_connection_t;

namespace tarvane::e2e {

class XServer {
 public:
  // A server on a free display, ready for its clients; null when none
  // started. With TARVANE_TEST_DISPLAYS set ("61-64": a machine whose
  // displays are shared out between runs) only those numbers are tried.
  [[nodiscard]] static std::unique_ptr<XServer> start();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // Kills the server when it still runs.
  ~XServer();

  // ":61", for DISPLAY.
  [[nodiscard]] const std::string& display() const { return display_; }

  // The pointer to (x, y) of the screen. With no window manager the keys go
  // to the window under the pointer.
  void point_at(int x, int y);
  // Taps the key that types `keysym` (an X keysym), with Control held when
  // asked, and waits until the server has sent them on.
  void tap(std::uint32_t keysym, bool control = false);

  // Kills the server at once and waits for its end: its clients find their
  // connections broken.
  void kill();

 private:
  XServer() = default;
  // The test's connection to the server, made at its first use; null when
  // it cannot be made.
  xcb_connection_t* input();
  void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0);

  QProcess process_;
  std::string display_;
  xcb_connection_t* input_ = nullptr;
};

}  // namespace tarvane::e2e
