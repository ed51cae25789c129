/*
 * Answers transcription requests by measuring the sound sent instead of recognising speech.
 * handle() checks the form, writes the upload to a temporary file, reads its format with FFmpeg,
 * decodes it to 16 kHz mono, and turns the stretches between pauses into words taken from the
 * script. The script position, request count, failure settings and log are shared between requests
 * under one mutex, which is not held while decoding or waiting.
 */
#include "tarvane/testing/speech_server.hpp"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tarvane/analysis/pauses.hpp"
#include "tarvane/analysis/sound_level.hpp"
#include "tarvane/decoder/audio/audio_decoder.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

namespace tarvane::testing {
namespace {

using json = nlohmann::json;

void refuse(httplib::Response& response, int status, const std::string& message) {
  response.status = status;
  response.set_content(json{{"error", {{"message", message}, {"type", "invalid_request_error"}}}}.dump(),
                       "application/json");
}

// The stream's own rate and channels, as the file says.
void read_format(const std::filesystem::path& path, SpeechServer::Heard& heard) {
  // FFmpeg fills this in and avformat_close_input frees it; when the file cannot be opened nothing
  // is left to free, and rate and channels keep their 0.
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return;
  if (avformat_find_stream_info(format, nullptr) >= 0) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
      const AVCodecParameters* p = format->streams[i]->codecpar;
      if (p->codec_type != AVMEDIA_TYPE_AUDIO) continue;
      heard.sample_rate = p->sample_rate;
      heard.channels = p->ch_layout.nb_channels;
      break;
    }
  }
  avformat_close_input(&format);
}

}  // namespace

SpeechServer::SpeechServer(std::vector<std::string> script, Form form) : script_(std::move(script)), form_(form) {
  // server_ is the last member, so it is destroyed first and its threads end before the state
  // handle() uses goes away.
  server_.answer([this](const httplib::Request& q, httplib::Response& r) { handle(q, r); },
                 "/v1/audio/transcriptions");
}

void SpeechServer::fail(std::size_t fail_from, int status, std::string message) {
  std::lock_guard lock(mutex_);
  fail_from_ = fail_from;
  fail_status_ = status;
  fail_message_ = std::move(message);
}

void SpeechServer::delay(std::chrono::milliseconds wait) {
  std::lock_guard lock(mutex_);
  delay_ = wait;
}

std::vector<SpeechServer::Heard> SpeechServer::heard() const {
  std::lock_guard lock(mutex_);
  return heard_;
}

void SpeechServer::handle(const httplib::Request& request, httplib::Response& response) {
  if (!request.is_multipart_form_data()) return refuse(response, 415, "expected a multipart/form-data body");
  Heard heard;
  const auto field = [&](const char* name) -> std::optional<std::string> {
    if (!request.has_file(name)) return std::nullopt;
    return request.get_file_value(name).content;
  };
  heard.model = field("model").value_or("");
  heard.response_format = field("response_format").value_or("json");
  heard.language = field("language");
  // The field may come several times, once per granularity, so every entry under that name is
  // taken.
  for (auto [it, end] = request.files.equal_range("timestamp_granularities[]"); it != end; ++it)
    heard.granularities.push_back(it->second.content);
  heard.authorization = request.get_header_value("Authorization");
  // A request refused here or for a missing model is neither logged nor counted towards fail().
  if (!request.has_file("file")) return refuse(response, 400, "the form has no `file`");
  if (heard.model.empty()) return refuse(response, 400, "the form has no `model`");
  const httplib::MultipartFormData file = request.get_file_value("file");
  heard.file_name = file.filename;
  heard.content_type = file.content_type;
  heard.file_bytes = file.content.size();

  // Decoded as the real servers do, from a file of its own.
  static std::atomic<int> counter{0};
  // Process id and counter keep concurrent requests and test processes apart; filename() drops
  // folders from the uploaded name, so "a/b.wav" ends in "b.wav".
  const auto path = std::filesystem::temp_directory_path() /
                    ("tarvane-speech-server-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                     (file.filename.empty() ? std::string("sound") : std::filesystem::path(file.filename).filename().string()));
  std::ofstream(path, std::ios::binary).write(file.content.data(), static_cast<std::streamsize>(file.content.size()));
  read_format(path, heard);
  std::vector<float> mono;
  constexpr std::uint32_t kRate = 16'000;
  if (auto decoder = decoder::audio::AudioDecoder::open(path, kRate)) {
    std::vector<float> buffer(8192);
    for (;;) {
      auto n = decoder->read(buffer);
      if (!n || *n == 0) break;
      // The samples are interleaved stereo and n counts frames, so a full buffer of 8192 floats is
      // 4096 frames.
      for (std::size_t i = 0; i < *n; ++i) mono.push_back(0.5f * (buffer[2 * i] + buffer[2 * i + 1]));
    }
  }
  std::filesystem::remove(path);
  heard.seconds = static_cast<double>(mono.size()) / kRate;
  std::chrono::milliseconds wait{0};
  bool failing = false;
  {
    std::lock_guard lock(mutex_);
    // requests_ is read before it grows, so a fail_from of 1 lets the first request through and
    // fails the second.
    failing = fail_from_ && requests_ >= *fail_from_;
    ++requests_;
    heard_.push_back(heard);
    wait = delay_;
  }
  // Slept outside the lock, so heard() and other requests go on meanwhile.
  if (wait.count() > 0) std::this_thread::sleep_for(wait);
  if (failing) return refuse(response, fail_status_, fail_message_);
  if (mono.empty()) return refuse(response, 400, "could not decode the audio file");

  // The bursts between quiet runs are the words.
  const std::vector<float> levels = analysis::sound_levels(mono, kRate);
  const auto gaps = analysis::find_pauses(levels, {.min_pause_us = gap_us});
  const std::int64_t total_us = static_cast<std::int64_t>(levels.size()) * analysis::kLevelFrameUs;
  std::vector<std::pair<double, double>> bursts;
  std::int64_t at = 0;
  for (const auto& gap : gaps) {
    // Gaps 0 to 200000 and 500000 to 700000 in 900000 µs of sound give bursts 0.2 to 0.5 s and 0.7
    // to 0.9 s; a gap at the very start makes no empty burst.
    if (gap.start_us > at) bursts.emplace_back(at / 1e6, gap.start_us / 1e6);
    at = gap.end_us;
  }
  if (at < total_us) bursts.emplace_back(at / 1e6, total_us / 1e6);
  json words = json::array();
  json pieces = json::array();  // whisper.cpp's tokens: " alp", "ha"
  std::string text;
  {
    // Held for the whole loop, so one request's words are consecutive in the script.
    std::lock_guard lock(mutex_);
    for (const auto& [start, end] : bursts) {
      const std::string word = next_word_ < script_.size() ? script_[next_word_] : "…";
      ++next_word_;
      words.push_back({{"word", " " + word}, {"start", start}, {"end", end}});
      const std::size_t cut = word.size() / 2;
      // Time is shared out by bytes, the leading space included: "word" heard from 1.0 to 1.5 is
      // cut after 2 of 4, and its first piece ends at 1.0 + 0.5 * 3 / 5 = 1.3.
      const double middle = start + (end - start) * static_cast<double>(cut + 1) /
                                        static_cast<double>(word.size() + 1);
      pieces.push_back({{"word", " " + word.substr(0, cut)},
                        {"start", start},
                        {"end", middle},
                        {"probability", 0.9}});
      pieces.push_back(
          {{"word", word.substr(cut)}, {"start", middle}, {"end", end}, {"probability", 0.8}});
      text += " " + word;
    }
  }
  json answer{{"task", "transcribe"}, {"language", heard.language.value_or("english")}, {"duration", heard.seconds},
              {"text", text}};
  if (heard.response_format == "verbose_json") {
    // One segment covers everything from the first burst to the last, or 0 to 0 when no burst was
    // found.
    json segment{{"id", 0}, {"start", bursts.empty() ? 0.0 : bursts.front().first},
                 {"end", bursts.empty() ? 0.0 : bursts.back().second}, {"text", text}};
    if (form_ == Form::WordsInSegments) segment["words"] = pieces;
    answer["segments"] = json::array({segment});
    if (form_ == Form::Words) answer["words"] = words;
  }
  response.set_content(answer.dump(), "application/json");
}

}  // namespace tarvane::testing
