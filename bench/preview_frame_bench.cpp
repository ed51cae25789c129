// Preview frames of a 1080p H.264 clip through the real engine: the median
// time of a frame at a random tick (seek and decode), the same frames again
// from the frame cache, and, for reference, the median time of a small libav
// program in this process getting the same frames to the same size as RGBA
// (seek to the keyframe before, decode up to the instant with the same
// decoder threads, scale with libswscale). The reference runs twice: decoding
// every picture from the keyframe, and, as the engine does, skipping the
// pictures shown before the instant that no other picture refers to (the
// honest anchor; both figures are printed). The engine and the references take
// turns frame by frame, so a change in the machine's load hits them alike.
// Then the same with a second video layer at half size over the first: the
// engine's frame against libav getting both pictures, and again from the cache.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "tarvane/av/av_ptr.hpp"
#include "tarvane/cache/frame_cache.hpp"
#include "tarvane/engine/engine.hpp"

using namespace tarvane;
using Clock = std::chrono::steady_clock;

namespace {

double median_ms(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the whole process (every thread), in milliseconds.
double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The reference: one open input and decoder, asked for frames by time.
class LibavFrames {
 public:
  // `skip`: pictures shown before the instant that no other picture refers
  // to are not decoded.
  LibavFrames(const std::string& path, bool skip) : skip_(skip) {
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return;
    format_.reset(raw);
    if (avformat_find_stream_info(format_.get(), nullptr) < 0) return;
    const AVCodec* decoder = nullptr;
    stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream_ < 0) return;
    codec_.reset(avcodec_alloc_context3(decoder));
    avcodec_parameters_to_context(codec_.get(), format_->streams[stream_]->codecpar);
    codec_->thread_count = 0;  // as the engine's decoder: one thread per core
    codec_->thread_type = FF_THREAD_FRAME;
    if (avcodec_open2(codec_.get(), decoder, nullptr) < 0) codec_.reset();
  }

  // The frame shown at `seconds`, scaled to width × height RGBA.
  bool frame_at(double seconds, int width, int height, std::vector<std::uint8_t>& rgba) {
    if (!codec_) return false;
    const AVRational base = format_->streams[stream_]->time_base;
    const auto target = static_cast<std::int64_t>(seconds * base.den / base.num);
    if (av_seek_frame(format_.get(), stream_, target, AVSEEK_FLAG_BACKWARD) < 0) return false;
    avcodec_flush_buffers(codec_.get());
    av::PacketPtr packet(av_packet_alloc());
    av::FramePtr frame(av_frame_alloc());
    bool draining = false;
    for (;;) {
      const int got = avcodec_receive_frame(codec_.get(), frame.get());
      if (got == 0) {
        ++decoded;
        if (frame->best_effort_timestamp + frame->pkt_duration > target) break;
        continue;
      }
      if (got != AVERROR(EAGAIN) || draining) return false;
      if (av_read_frame(format_.get(), packet.get()) < 0) {
        draining = true;
        avcodec_send_packet(codec_.get(), nullptr);
        continue;
      }
      if (packet->stream_index == stream_) {
        const bool before = skip_ && packet->pts != AV_NOPTS_VALUE && packet->pts < target;
        codec_->skip_frame = before ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
        avcodec_send_packet(codec_.get(), packet.get());
      }
      av_packet_unref(packet.get());
    }
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height,
                                   static_cast<AVPixelFormat>(frame->format), width, height,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::uint8_t* planes[1] = {rgba.data()};
    const int strides[1] = {width * 4};
    return sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides) ==
           height;
  }

  ~LibavFrames() { sws_freeContext(scaler_); }
  // Pictures the decoder has handed out.
  std::uint64_t decoded = 0;
  LibavFrames(const LibavFrames&) = delete;
  LibavFrames& operator=(const LibavFrames&) = delete;

 private:
  bool skip_ = false;
  av::FormatContextPtr format_;
  av::CodecContextPtr codec_;
  int stream_ = -1;
  SwsContext* scaler_ = nullptr;
};

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "tarvane-preview-bench";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto video = dir / "1080p.mp4";
  const std::string make = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=20 "
                           "-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -bf 3 '" + video.string() + "'";
  if (std::system(make.c_str()) != 0) return 1;

  engine::EngineConfig config;
  config.cache_dir = dir / "cache";
  auto made = engine::Engine::new_(config);
  if (!made) {
    std::fprintf(stderr, "engine: %s\n", made.error().message.c_str());
    return 1;
  }
  auto& e = **made;
  auto imported = e.apply(engine::act::Project{engine::act::Import{video.string()}});
  auto track = e.apply(engine::act::AddTrack{models::TrackKind::Video, "v", {}});
  if (!imported || !track) return 1;
  const auto media_id = imported->get_if<engine::Outcome::Imported>()->media;
  const auto* media = e.project().media(media_id);
  const models::Rational rate = e.project().timeline.frame_rate;
  if (!e.apply(engine::act::AddClip{models::TrackId{track->change()->id}, media_id,
                                    {{0, media->frame_rate}, media->duration}, {0, rate}})) {
    return 1;
  }

  std::mt19937 rng(7);
  std::uniform_int_distribution<std::int64_t> pick(0, 19 * rate.num / rate.den);
  // 25 different ticks, so that none of the first pass comes from the cache.
  std::vector<std::int64_t> ticks;
  while (ticks.size() < 25) {
    const std::int64_t t = pick(rng);
    if (std::find(ticks.begin(), ticks.end(), t) == ticks.end()) ticks.push_back(t);
  }

  LibavFrames reference(video.string(), false);
  LibavFrames skipping(video.string(), true);
  std::vector<std::uint8_t> rgba;
  std::vector<double> seek, cached, libav, seek_cpu, libav_cpu, skip, skip_cpu;
  for (auto t : ticks) {
    auto start = Clock::now();
    double cpu = cpu_ms();
    auto frame = e.render_preview_frame({t, rate});
    if (!frame) return 1;
    seek.push_back(ms_since(start));
    seek_cpu.push_back(cpu_ms() - cpu);
    const double seconds = static_cast<double>(t) * rate.den / rate.num;
    for (auto [frames, wall, used] : {std::tuple{&reference, &libav, &libav_cpu}, std::tuple{&skipping, &skip, &skip_cpu}}) {
      start = Clock::now();
      cpu = cpu_ms();
      if (!frames->frame_at(seconds, static_cast<int>(frame->width), static_cast<int>(frame->height), rgba)) {
        std::fprintf(stderr, "libav reference failed at %.3f s\n", seconds);
        return 1;
      }
      wall->push_back(ms_since(start));
      used->push_back(cpu_ms() - cpu);
    }
  }
  e.frame_cache()->sync();
  for (auto t : ticks) {
    const auto start = Clock::now();
    if (!e.render_preview_frame({t, rate})) return 1;
    cached.push_back(ms_since(start));
  }
  // Two video layers: a second 1080p file over the first at half size, so the
  // frame is composited. The reference decodes both pictures the frame shows.
  const auto second = dir / "1080p-b.mp4";
  const std::string make_second = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i testsrc=s=1920x1080:r=30:d=20 "
                                  "-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 60 -bf 3 '" + second.string() + "'";
  if (std::system(make_second.c_str()) != 0) return 1;
  auto imported_second = e.apply(engine::act::Project{engine::act::Import{second.string()}});
  auto upper = e.apply(engine::act::AddTrack{models::TrackKind::Video, "v2", {}});
  if (!imported_second || !upper) return 1;
  const auto second_id = imported_second->get_if<engine::Outcome::Imported>()->media;
  const auto* second_media = e.project().media(second_id);
  auto pip = e.apply(engine::act::AddClip{models::TrackId{upper->change()->id}, second_id,
                                          {{0, second_media->frame_rate}, second_media->duration}, {0, rate}});
  if (!pip) return 1;
  models::ClipTransform half;
  half.scale = 0.5F;
  half.position = {0.2F, 0.2F};
  if (!e.apply(engine::act::SetClipTransform{models::ClipId{pip->change()->id}, half, std::nullopt})) return 1;
  // Other ticks than the first pass's, so that none comes from the cache.
  std::vector<std::int64_t> layered_ticks;
  while (layered_ticks.size() < 25) {
    const std::int64_t t = pick(rng);
    if (std::find(ticks.begin(), ticks.end(), t) == ticks.end() &&
        std::find(layered_ticks.begin(), layered_ticks.end(), t) == layered_ticks.end()) {
      layered_ticks.push_back(t);
    }
  }
  LibavFrames reference_second(second.string(), false);
  LibavFrames skipping_second(second.string(), true);
  std::vector<double> two, two_cpu, two_libav, two_libav_cpu, two_skip, two_skip_cpu, two_cached;
  for (auto t : layered_ticks) {
    auto start = Clock::now();
    double cpu = cpu_ms();
    auto frame = e.render_preview_frame({t, rate});
    if (!frame) return 1;
    two.push_back(ms_since(start));
    two_cpu.push_back(cpu_ms() - cpu);
    const double seconds = static_cast<double>(t) * rate.den / rate.num;
    for (auto [lower, upper, wall, used] : {std::tuple{&reference, &reference_second, &two_libav, &two_libav_cpu},
                                            std::tuple{&skipping, &skipping_second, &two_skip, &two_skip_cpu}}) {
      start = Clock::now();
      cpu = cpu_ms();
      // Each picture at the size the frame shows it: the lower one whole, the upper at half.
      if (!lower->frame_at(seconds, static_cast<int>(frame->width), static_cast<int>(frame->height), rgba) ||
          !upper->frame_at(seconds, static_cast<int>(frame->width / 2), static_cast<int>(frame->height / 2), rgba)) {
        std::fprintf(stderr, "libav reference failed at %.3f s\n", seconds);
        return 1;
      }
      wall->push_back(ms_since(start));
      used->push_back(cpu_ms() - cpu);
    }
  }
  e.frame_cache()->sync();
  for (auto t : layered_ticks) {
    const auto start = Clock::now();
    if (!e.render_preview_frame({t, rate})) return 1;
    two_cached.push_back(ms_since(start));
  }

  double load[3] = {0, 0, 0};
  (void)getloadavg(load, 3);
  std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);
  std::printf("random-seek preview frame: %.1f ms median, CPU %.1f ms median\n", median_ms(seek),
              median_ms(seek_cpu));
  std::printf("libav seek+decode+scale:   %.1f ms median, CPU %.1f ms median, %llu pictures decoded\n",
              median_ms(libav), median_ms(libav_cpu), static_cast<unsigned long long>(reference.decoded));
  std::printf("libav skipping as engine:  %.1f ms median, CPU %.1f ms median, %llu pictures decoded\n",
              median_ms(skip), median_ms(skip_cpu), static_cast<unsigned long long>(skipping.decoded));
  std::printf("ratio (engine / libav):    wall %.2f, CPU %.2f; against libav skipping as the engine: wall %.2f, "
              "CPU %.2f\n",
              median_ms(seek) / median_ms(libav), median_ms(seek_cpu) / median_ms(libav_cpu),
              median_ms(seek) / median_ms(skip), median_ms(seek_cpu) / median_ms(skip_cpu));
  std::printf("cached preview frame:      %.1f ms median\n", median_ms(cached));
  std::printf("two-layer preview frame:   %.1f ms median, CPU %.1f ms median\n", median_ms(two),
              median_ms(two_cpu));
  std::printf("libav, both pictures:      %.1f ms median, CPU %.1f ms median\n", median_ms(two_libav),
              median_ms(two_libav_cpu));
  std::printf("libav skipping, both:      %.1f ms median, CPU %.1f ms median\n", median_ms(two_skip),
              median_ms(two_skip_cpu));
  std::printf("ratio (engine / libav):    wall %.2f, CPU %.2f; against libav skipping as the engine: wall %.2f, "
              "CPU %.2f\n",
              median_ms(two) / median_ms(two_libav), median_ms(two_cpu) / median_ms(two_libav_cpu),
              median_ms(two) / median_ms(two_skip), median_ms(two_cpu) / median_ms(two_skip_cpu));
  std::printf("cached two-layer frame:    %.2f ms median\n", median_ms(two_cached));
  made->reset();
  std::filesystem::remove_all(dir);
  return 0;
}
