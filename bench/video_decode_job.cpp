// Decoding speed of the video decoder, run by bench/video_decode.sh beside the
// ffmpeg tool on the same file.
//
//   video_decode_job decode FILE       decode every picture in order
//   video_decode_job seek FILE SECONDS  open, then one seek+decode
//   video_decode_job seeks FILE COUNT   open once, then COUNT random
//                                         seek+decodes; prints their median

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tarvane/decoder/video/video_decoder.hpp"

using tarvane::decoder::video::HwAccel;
using tarvane::decoder::video::VideoDecoder;

namespace {

int fail(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return fail("usage: video_decode_job decode|seek|seeks FILE ARG");
  const std::string mode = argv[1];
  auto decoder = VideoDecoder::open(argv[2], HwAccel::Auto);
  if (!decoder) return fail(decoder.error().message());

  if (mode == "decode") {
    // Each picture at its own time: a time just after a picture is still
    // that picture's, which the decoder would seek back for.
    const auto rate = decoder->frame_rate();
    long frames = 0;
    for (;;) {
      auto frame = decoder->decode_at(decoder->ticks_to_stream_ts(frames, rate.num, rate.den));
      if (!frame) return fail(frame.error().message());
      if (!frame->has_value()) break;
      ++frames;
    }
    std::fprintf(stderr, "decoded %ld frames\n", frames);
    return frames > 0 ? 0 : 1;
  }
  if (mode == "seek") {
    const auto millis = static_cast<std::int64_t>(std::atof(argv[3]) * 1000.0);
    auto frame = decoder->decode_at(decoder->ticks_to_stream_ts(millis, 1000, 1));
    if (!frame || !frame->has_value()) return fail("no frame at the seek target");
    return 0;
  }
  if (mode == "seeks") {
    const int count = std::max(1, std::atoi(argv[3]));
    const auto& index = decoder->keyframe_index();
    const double tb = static_cast<double>(index.time_base.num) / index.time_base.den;
    const double length = static_cast<double>(index.keyframes.back() - index.start) * tb;
    std::mt19937 random(42);
    std::uniform_real_distribution<double> pick(0.0, std::max(length, 0.1));
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
      const auto millis = static_cast<std::int64_t>(pick(random) * 1000.0);
      const auto start = std::chrono::steady_clock::now();
      auto frame = decoder->decode_at(decoder->ticks_to_stream_ts(millis, 1000, 1));
      const auto end = std::chrono::steady_clock::now();
      if (!frame || !frame->has_value()) return fail("no frame at a seek target");
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%.3f\n", times[times.size() / 2]);
    return 0;
  }
  return fail("unknown mode " + mode);
}
