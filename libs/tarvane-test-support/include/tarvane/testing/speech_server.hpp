#pragma once
// A speech-to-text server on 127.0.0.1 for the tests, answering as an
// OpenAI-compatible one does: POST /v1/audio/transcriptions with a multipart
// form, whose `file` it decodes (FFmpeg, any format) and whose fields it
// checks, answering verbose_json.
//
// It has no model. It hears the words as the bursts of sound between quiet
// runs of at least `gap_us` in the sound it was sent, and names them with the
// test's script in order (so speech made by espeak-ng one word at a time,
// with silence between, comes back with its words at their times in the
// piece sent). A request it cannot take gets the status and error body a
// real server gives.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tarvane/testing/loopback_server.hpp"

namespace tarvane::testing {

class SpeechServer {
 public:
  struct Heard {
    std::string model;
    std::string response_format;
    std::vector<std::string> granularities;
    std::optional<std::string> language;
    std::string file_name;
    std::string content_type;
    std::size_t file_bytes = 0;
    std::int64_t sample_rate = 0;
    std::int64_t channels = 0;
    double seconds = 0;  // the decoded sound's length
    std::string authorization;
  };
  // Words: OpenAI's (and Speaches') top-level words. SegmentsOnly: segments
  // without words. WordsInSegments: whisper.cpp's server, whose segments carry
  // their tokens as "words", a word's later pieces without a leading space.
  enum class Form : std::uint8_t { Words, SegmentsOnly, WordsInSegments };

  // `script`: the words the bursts are named with, one after another over
  // every request.
  explicit SpeechServer(std::vector<std::string> script, Form form = Form::Words);

  // Requests from the `fail_from`th (0-based) on get `status` with an
  // OpenAI-style error `message`.
  void fail(std::size_t fail_from, int status, std::string message);
  // Each request waits this long before answering (for cancel and progress).
  void delay(std::chrono::milliseconds wait);

  [[nodiscard]] std::string base_url() const { return server_.base_url(); }
  [[nodiscard]] std::vector<Heard> heard() const;
  std::int64_t gap_us = 150'000;

 private:
  void handle(const httplib::Request& request, httplib::Response& response);

  std::vector<std::string> script_;
  Form form_;
  mutable std::mutex mutex_;
  std::size_t next_word_ = 0;
  std::size_t requests_ = 0;
  std::optional<std::size_t> fail_from_;
  int fail_status_ = 500;
  std::string fail_message_;
  std::chrono::milliseconds delay_{0};
  std::vector<Heard> heard_;
  LoopbackServer server_;
};

}  // namespace tarvane::testing
