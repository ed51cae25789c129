#pragma once
// An HTTP server on 127.0.0.1 for tests that talk to a chat service: it binds
// a free port, serves on its own thread, records every request and answers
// with the handlers a test installs. Stopped and joined when it goes.

#include <httplib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvane::testing {

class LoopbackServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  struct SeenRequest {
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;
  };

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Answers POST `path` (default: the chat completions path) with `handler`,
  // after recording the request. Install handlers before the first request.
  void answer(Handler handler, const std::string& path = "/v1/chat/completions");
  // Answers every POST of `path` with the server-sent events `pieces`.
  void stream(std::vector<std::string> pieces, const std::string& path = "/v1/chat/completions");

  // A server-sent-event answer: `pieces` written as they are, one by one.
  static void stream_pieces(httplib::Response& response, std::vector<std::string> pieces);

  // Blocks a handler until the server is being destroyed (or 20 s pass);
  // true when released.
  bool hold() const;
  [[nodiscard]] bool released() const { return released_; }

  // "http://127.0.0.1:<port>/v1"
  [[nodiscard]] std::string base_url() const;
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::vector<SeenRequest> seen() const;

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> released_{false};
  mutable std::mutex mutex_;
  std::vector<SeenRequest> seen_;
};

}  // namespace tarvane::testing
