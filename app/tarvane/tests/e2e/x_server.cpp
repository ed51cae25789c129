#include "x_server.hpp"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <QDeadlineTimer>
#include <QStringList>

#include "x_desktop.hpp"

namespace tarvane::e2e {
namespace {

// A server's start on a machine under a load of twice its cores.
constexpr int kStartMs = 60'000;
constexpr std::uint32_t kControlKeysym = 0xffe3;

// The display numbers TARVANE_TEST_DISPLAYS allows ("61-64" or "61"); none
// (any free one) when it is not set or not of that form.
std::vector<int> allowed_displays() {
  const char* range = std::getenv("TARVANE_TEST_DISPLAYS");
  if (range == nullptr) return {};
  int first = 0;
  int last = 0;
  const int read = std::sscanf(range, "%d-%d", &first, &last);
  if (read == 1) last = first;
  if (read < 1 || first < 0 || last < first) return {};
  std::vector<int> numbers;
  for (int number = first; number <= last; ++number) numbers.push_back(number);
  return numbers;
}

}  // namespace

std::unique_ptr<XServer> XServer::start() {
  const std::vector<int> allowed = allowed_displays();
  // No number asked for: the server takes the first free one.
  std::vector<std::optional<int>> tries(allowed.begin(), allowed.end());
  if (tries.empty()) tries.push_back(std::nullopt);
  for (const std::optional<int>& number : tries) {
    std::unique_ptr<XServer> server(new XServer);
    // The server writes its display's number to standard output once it
    // takes clients.
    QStringList arguments{QStringLiteral("-displayfd"),   QStringLiteral("1"),
                          QStringLiteral("-screen"),      QStringLiteral("0"),
                          QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")};
    if (number) arguments.prepend(QStringLiteral(":%1").arg(*number));
    server->process_.setStandardErrorFile(QProcess::nullDevice());
    server->process_.start(QStringLiteral("Xvfb"), arguments);
    if (!server->process_.waitForStarted(kStartMs)) return nullptr;
    const QDeadlineTimer deadline(kStartMs);
    while (!server->process_.canReadLine() && server->process_.state() == QProcess::Running &&
           !deadline.hasExpired())
      (void)server->process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    if (!server->process_.canReadLine()) continue;  // that display is taken
    server->display_ = ":" + server->process_.readLine().trimmed().toStdString();
    return server;
  }
  return nullptr;
}

XServer::~XServer() { kill(); }

xcb_connection_t* XServer::input() {
  if (input_ == nullptr) input_ = xcb_connect(display_.c_str(), nullptr);
  return xcb_connection_has_error(input_) == 0 ? input_ : nullptr;
}

void XServer::fake(std::uint8_t type, std::uint8_t detail, int x, int y) {
  xcb_connection_t* c = input();
  if (c == nullptr) return;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y), XCB_NONE);
  // A round trip: the server has handled the input once it answers.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void XServer::point_at(int x, int y) { fake(XCB_MOTION_NOTIFY, 0, x, y); }

void XServer::tap(std::uint32_t keysym, bool control) {
  const std::uint8_t key = x11::keycode_of(input(), keysym);
  const std::uint8_t held = x11::keycode_of(input(), kControlKeysym);
  if (key == 0 || (control && held == 0)) return;
  if (control) fake(XCB_KEY_PRESS, held);
  fake(XCB_KEY_PRESS, key);
  fake(XCB_KEY_RELEASE, key);
  if (control) fake(XCB_KEY_RELEASE, held);
}

void XServer::kill() {
  if (input_ != nullptr) {
    xcb_disconnect(input_);
    input_ = nullptr;
  }
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  (void)process_.waitForFinished(kStartMs);
}

}  // namespace tarvane::e2e
