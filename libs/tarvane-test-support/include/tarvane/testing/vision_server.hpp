#pragma once
// A chat server on 127.0.0.1 that takes pictures, for the tests, answering
// as an OpenAI-compatible one does: POST /v1/chat/completions whose user
// message holds image parts (`image_url` with a data URL). It decodes every
// picture it is sent (the data URL's base64, then the JPEG, with FFmpeg) and
// keeps what it saw; it has no model, and describes a picture by the colour
// at its middle ("a red picture"), or as the test's function says. The
// answer is streamed, as the request asks. A request it cannot take (no
// picture, not a data URL, not a decodable JPEG) gets status 400 with an
// OpenAI-style error body, and the problem is kept.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tarvane/testing/loopback_server.hpp"

namespace tarvane::testing {

class VisionServer {
 public:
  struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint8_t red = 0;  // the pixel at the middle
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::string text;  // the text part of the message it came in
    [[nodiscard]] std::string colour()
        const;  // "red", "green", "blue", "black", "white", "grey"...
  };
  using Describe = std::function<std::string(const Picture&)>;

  // "a {colour} picture" for each picture, by default.
  explicit VisionServer(Describe describe = {});

  // Requests from the `fail_from`th (0-based) on get `status` with an
  // OpenAI-style error `message`.
  void fail(std::size_t fail_from, int status, std::string message);

  [[nodiscard]] std::string base_url() const { return server_.base_url(); }
  [[nodiscard]] std::vector<Picture> pictures() const;
  [[nodiscard]] std::vector<std::string> problems() const;
  [[nodiscard]] std::size_t requests() const { return server_.seen().size(); }

 private:
  void handle(const httplib::Request& request, httplib::Response& response);

  Describe describe_;
  mutable std::mutex mutex_;
  std::vector<Picture> pictures_;
  std::vector<std::string> problems_;
  std::size_t handled_ = 0;
  std::size_t fail_from_ = static_cast<std::size_t>(-1);
  int fail_status_ = 0;
  std::string fail_message_;
  LoopbackServer server_;  // last: it stops before the rest goes
};

}  // namespace tarvane::testing
