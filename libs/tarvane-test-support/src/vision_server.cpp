/*
 * Answers chat requests that carry JPEG pictures, describing each picture from the colour of its
 * centre pixel or through a callback. A request passes the planned-failure check, then JSON
 * parsing, base64 and JPEG decoding, and the joined descriptions go back as a stream of events.
 * Malformed requests get status 400 and are noted in problems_. mutex_ guards the records and
 * failure settings, which tests can read or change while requests are served.
 */
#include "tarvane/testing/vision_server.hpp"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "tarvane/decoder/video/thumbnail.hpp"

namespace tarvane::testing {

namespace {

// Gathers six bits per character and emits three bytes per four characters. Foreign characters,
// data after "=" and lengths not divisible by four give nullopt.
std::optional<std::string> from_base64(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  std::size_t padding = 0;
  for (const char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    if (c >= '0' && c <= '9') v = c - '0' + 52;
    if (c == '+') v = 62;
    if (c == '/') v = 63;
    if (c == '=') {
      ++padding;
      continue;
    }
    if (v < 0 || padding > 0) return std::nullopt;
    bits = (bits << 6U) | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out += static_cast<char>((bits >> 16U) & 0xffU);
      out += static_cast<char>((bits >> 8U) & 0xffU);
      out += static_cast<char>(bits & 0xffU);
      bits = 0;
      count = 0;
    }
  }
  if (count == 1 || (text.size() % 4) != 0) return std::nullopt;
  // Two characters hold 12 bits, of which the last 4 are filler: "TQ==" gives 1232, and 1232 >> 4
  // is 77, "M". Three hold 18 bits with 2 of filler.
  if (count == 2) out += static_cast<char>((bits >> 4U) & 0xffU);
  if (count == 3) {
    out += static_cast<char>((bits >> 10U) & 0xffU);
    out += static_cast<char>((bits >> 2U) & 0xffU);
  }
  return out;
}

std::optional<VisionServer::Picture> decode_jpeg(const std::string& bytes) {
  // Checks the JPEG start marker, so another image format sent under a JPEG label is turned down.
  if (bytes.size() < 4 || bytes.substr(0, 2) != "\xff\xd8") return std::nullopt;
  // The process id and this atomic counter keep file names apart between processes and concurrent
  // requests.
  static std::atomic<int> serial{0};
  const auto file =
      std::filesystem::temp_directory_path() /
      ("tarvane-vision-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".jpg");
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the decoder opens the file.
  std::ofstream(file, std::ios::binary) << bytes;
  auto image = decoder::video::decode_still_image(file, 8192, 8192);
  std::error_code ec;
  std::filesystem::remove(file, ec);
  if (!image) return std::nullopt;
  VisionServer::Picture picture;
  picture.width = image->width;
  picture.height = image->height;
  // Index of the centre pixel at four bytes per pixel: a 4x2 image gives (1 * 4 + 2) * 4 = 24.
  const std::size_t at = (std::size_t{image->height / 2} * image->width + image->width / 2) * 4;
  picture.red = image->pixels[at];
  picture.green = image->pixels[at + 1];
  picture.blue = image->pixels[at + 2];
  return picture;
}

nlohmann::json error_body(const std::string& message) {
  return {{"error", {{"message", message}, {"type", "invalid_request_error"}}}};
}

}  // namespace

// Values from 85 to 170 count as neither high nor low, so (200, 90, 20) is "grey", as are unlisted
// mixes such as red with blue.
std::string VisionServer::Picture::colour() const {
  const auto high = [](std::uint8_t v) { return v > 170; };
  const auto low = [](std::uint8_t v) { return v < 85; };
  if (high(red) && low(green) && low(blue)) return "red";
  if (low(red) && high(green) && low(blue)) return "green";
  if (low(red) && low(green) && high(blue)) return "blue";
  if (high(red) && high(green) && low(blue)) return "yellow";
  if (high(red) && high(green) && high(blue)) return "white";
  if (low(red) && low(green) && low(blue)) return "black";
  return "grey";
}

VisionServer::VisionServer(Describe describe) : describe_(std::move(describe)) {
  if (!describe_) describe_ = [](const Picture& p) { return "a " + p.colour() + " picture"; };
  // The handler captures this, so the object must stay at its address while server_ can call it.
  server_.answer([this](const httplib::Request& request, httplib::Response& response) {
    handle(request, response);
  });
}

// Leaves handled_ as it is: if that stands at 3, a fail_from of 4 lets one more request through
// before failures begin.
void VisionServer::fail(std::size_t fail_from, int status, std::string message) {
  std::lock_guard lock(mutex_);
  fail_from_ = fail_from;
  fail_status_ = status;
  fail_message_ = std::move(message);
}

std::vector<VisionServer::Picture> VisionServer::pictures() const {
  std::lock_guard lock(mutex_);
  return pictures_;
}

std::vector<std::string> VisionServer::problems() const {
  std::lock_guard lock(mutex_);
  return problems_;
}

void VisionServer::handle(const httplib::Request& request, httplib::Response& response) {
  // Locks mutex_ itself, so it must be called with the lock released.
  const auto refuse = [&](const std::string& problem) {
    {
      std::lock_guard lock(mutex_);
      problems_.push_back(problem);
    }
    response.status = 400;
    response.set_content(error_body(problem).dump(), "application/json");
  };
  {
    std::lock_guard lock(mutex_);
    // Failed requests count too, and they add nothing to problems_.
    if (handled_++ >= fail_from_) {
      response.status = fail_status_;
      response.set_content(error_body(fail_message_).dump(), "application/json");
      return;
    }
  }
  // With exceptions off, bad JSON yields a discarded value, which the next check refuses.
  const auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.contains("messages") || !body["messages"].is_array()) {
    return refuse("the body is not a chat request");
  }
  std::vector<Picture> seen;
  for (const auto& message : body["messages"]) {
    if (message.value("role", "") != "user" || !message.contains("content") ||
        !message["content"].is_array()) {
      continue;
    }
    // Text is collected in a pass of its own, so a picture also gets text that comes after it in
    // the message.
    std::string text;
    for (const auto& part : message["content"]) {
      if (part.value("type", "") == "text") text += part.value("text", "");
    }
    for (const auto& part : message["content"]) {
      if (part.value("type", "") != "image_url") continue;
      const std::string url = part.contains("image_url") && part["image_url"].is_object()
                                  ? part["image_url"].value("url", "")
                                  : "";
      constexpr std::string_view kPrefix = "data:image/jpeg;base64,";
      if (!url.starts_with(kPrefix)) return refuse("an image part is not a JPEG data URL");
      auto bytes = from_base64(std::string_view(url).substr(kPrefix.size()));
      if (!bytes) return refuse("an image part's base64 does not decode");
      auto picture = decode_jpeg(*bytes);
      if (!picture) return refuse("an image part is not a decodable JPEG");
      picture->text = text;
      seen.push_back(*picture);
    }
  }
  if (seen.empty()) return refuse("the request holds no picture");
  std::string answer;
  // describe_ runs without the lock held, so a callback may call pictures() or problems().
  for (const Picture& picture : seen) answer += (answer.empty() ? "" : "; ") + describe_(picture);
  {
    std::lock_guard lock(mutex_);
    // Reached only once every picture has decoded, so a refused request adds none of its pictures.
    pictures_.insert(pictures_.end(), seen.begin(), seen.end());
  }
  // One chunk carries the whole answer. The blank line after each piece ends that event, and
  // "[DONE]" marks the end of the stream.
  const nlohmann::json chunk = {{"choices", {{{"index", 0}, {"delta", {{"content", answer}}}}}}};
  LoopbackServer::stream_pieces(response, {"data: " + chunk.dump() + "\n\n", "data: [DONE]\n\n"});
}

}  // namespace tarvane::testing
