/*
 * Runs an httplib server on a background thread from construction to destruction. Handlers run on
 * the server's threads, so the request log they fill is guarded by a mutex, and the release flag
 * is atomic.
 */
#include "tarvane/testing/loopback_server.hpp"

#include <chrono>

namespace tarvane::testing {

using namespace std::chrono_literals;

LoopbackServer::LoopbackServer() {
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // stop() before the accept loop runs would be lost, and the join would wait forever.
  while (!server_.is_running()) std::this_thread::sleep_for(1ms);
}

LoopbackServer::~LoopbackServer() {
  // Set before the stop, so a handler waiting in hold() returns and the join need not wait out its
  // 20 s.
  released_ = true;
  server_.stop();
  thread_.join();
}

void LoopbackServer::answer(Handler handler, const std::string& path) {
  server_.Post(path, [this, handler = std::move(handler)](const httplib::Request& request,
                                                          httplib::Response& response) {
    {
      // The lock ends before the handler runs, so a slow handler does not block seen() or other
      // requests.
      std::lock_guard lock(mutex_);
      seen_.push_back({request.method, request.path, request.body, request.headers});
    }
    handler(request, response);
  });
}

void LoopbackServer::stream(std::vector<std::string> pieces, const std::string& path) {
  answer(
      [pieces = std::move(pieces)](const httplib::Request&, httplib::Response& response) {
        stream_pieces(response, pieces);
      },
      path);
}

void LoopbackServer::stream_pieces(httplib::Response& response, std::vector<std::string> pieces) {
  // The provider runs after the handler has returned, so it owns the pieces; done() ends the
  // chunked body.
  response.set_chunked_content_provider(
      "text/event-stream", [pieces = std::move(pieces)](std::size_t, httplib::DataSink& sink) {
        for (const auto& piece : pieces) sink.write(piece.data(), piece.size());
        sink.done();
        return true;
      });
}

bool LoopbackServer::hold() const {
  for (int i = 0; i < 2000 && !released_; ++i) std::this_thread::sleep_for(10ms);
  return released_;
}

std::string LoopbackServer::base_url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/v1";
}

std::vector<LoopbackServer::SeenRequest> LoopbackServer::seen() const {
  std::lock_guard lock(mutex_);
  return seen_;
}

}  // namespace tarvane::testing
