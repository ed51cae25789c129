// The thumbnail worker thread.

#include "media_workers/thumbnails.hpp"

#include <algorithm>
#include <utility>

#include "tarvane/decoder/audio/waveform.hpp"
#include "tarvane/decoder/video/thumbnail.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/background_hold.hpp"
#include "tarvane/support/thread_priority.hpp"

namespace tarvane::workers::thumbnails {

namespace {

constexpr std::uint32_t kBox = 256;
// With kWaveSide at 200, 40 bars get a step of 5 pixels each and fill the width exactly.
constexpr std::uint64_t kWaveformBars = 40;
constexpr int kWaveSide = 200;

Thumbnail from_rgba(decoder::video::RgbaImage image) {
  return Thumbnail{image.width, image.height, std::move(image.pixels)};
}

}  // namespace

const char* kind_name(ThumbnailKind kind) {
  switch (kind) {
    case ThumbnailKind::Video:
      return "Video";
    case ThumbnailKind::Audio:
      return "Audio";
    case ThumbnailKind::Image:
      return "Image";
  }
  // Reached only by a value outside the enumerators; every path must return a string.
  return "Video";
}

Thumbnail draw_waveform(std::span<const float> peaks) {
  Thumbnail out{kWaveSide, kWaveSide,
                std::vector<std::uint8_t>(std::size_t{kWaveSide} * kWaveSide * 4)};
  // Does no bounds check: x and y must both lie in 0 to kWaveSide - 1. It also sets the alpha,
  // which the zero-filled buffer starts without.
  auto paint = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * kWaveSide + static_cast<std::size_t>(x)) * 4;
    out.rgba[at] = r;
    out.rgba[at + 1] = g;
    out.rgba[at + 2] = b;
    out.rgba[at + 3] = 0xff;
  };
  for (int y = 0; y < kWaveSide; ++y) {
    for (int x = 0; x < kWaveSide; ++x) paint(x, y, 0x2a, 0x46, 0xc8);
  }
  const std::size_t n = peaks.size();
  // No peaks leaves the plain background, and the division by n below needs this return.
  if (n == 0) return out;
  // For 40 peaks step is 5, width 3 and margin 1, so the bars cover columns 1-3, 6-8 and so on up
  // to 196-198. Above 200 peaks step and width stay at 1, and the break below drops the peaks from
  // the 201st on.
  const std::size_t step = std::max<std::size_t>(1, kWaveSide / n);
  const std::size_t width = std::max<std::size_t>(1, step * 3 / 5);
  const std::size_t margin = (step - width) / 2;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t left = i * step + margin;
    if (left + width > kWaveSide) break;
    double level = static_cast<double>(peaks[i]);
    if (!(level >= 0.0)) level = 0.0;  // NaN counts as silence
    level = std::min(level, 1.0);
    int h = static_cast<int>(level * 80.0);
    // A bar covers 2h rows, from 100 - h to 99 + h. A level of 0.5 gives h = 40, rows 60 to 139;
    // silence still gets h = 4, rows 96 to 103; a full level stops at rows 20 and 179, inside the
    // picture.
    h = std::clamp(h, 4, 80);
    for (int y = 100 - h; y <= 99 + h; ++y) {
      for (std::size_t x = left; x < left + width; ++x)
        paint(static_cast<int>(x), y, 0xa9, 0xc0, 0xff);
    }
  }
  return out;
}

// Only the waveform decode is handed `stop`; the two picture decodes run to their end, and run()
// looks at `stop` again afterwards.
std::expected<Thumbnail, std::string> make_thumbnail(const ThumbnailRequest& request,
                                                     const std::stop_token& stop) {
  switch (request.kind) {
    case ThumbnailKind::Video: {
      auto image = decoder::video::decode_thumbnail(request.path, kBox, kBox);
      if (!image) return std::unexpected(image.error().message());
      return from_rgba(std::move(*image));
    }
    case ThumbnailKind::Image: {
      auto image = decoder::video::decode_still_image(request.path, kBox, kBox);
      if (!image) return std::unexpected(image.error().message());
      return from_rgba(std::move(*image));
    }
    case ThumbnailKind::Audio: {
      auto peaks = decoder::audio::waveform_peaks(request.path, kWaveformBars, stop);
      if (!peaks) return std::unexpected(peaks.error().message());
      return draw_waveform(*peaks);
    }
  }
  return std::unexpected(std::string("unknown thumbnail kind"));
}

void run(support::Receiver<ThumbnailRequest> requests, std::shared_ptr<ThumbnailSink> sink,
         const std::stop_token& stop) {
  // Background work: it yields the cores to playback and seeks.
  support::lower_current_thread_priority();
  auto log = support::logger(kLogTarget);
  while (auto request = requests.recv(stop)) {
    support::wait_while_background_held(stop);
    // The wait above also takes `stop`, so this check keeps a decode from starting once a stop is
    // requested.
    if (stop.stop_requested()) return;
    // The key is taken before decoding: a file replaced while it decodes then
    // gets a fresh request from its relink rather than a stale cache hit.
    MediaFileKey file = media_file_key(request->path);
    auto image = make_thumbnail(*request, stop);
    // Comes before the error check, so a decode cut short by the stop is not logged as a failure,
    // and a picture finished after it is not delivered.
    if (stop.stop_requested()) return;
    if (!image) {
      log->error("thumbnail failed: {} media_id={} path={}", image.error(), request->media_id,
                 request->path.string());
      // A failure ends this request only; the loop goes on to the next one.
      continue;
    }
    log->info("thumbnail ready media_id={} width={} height={} kind={}", request->media_id,
              image->width, image->height, kind_name(request->kind));
    const std::uint64_t id = request->media_id;
    // The key and the pixels are moved into the delivery, so neither may be used after this call.
    // A failed delivery is logged and not tried again here.
    if (auto ok = sink->deliver(ThumbnailDelivery{id, std::move(file), std::move(*image)}); !ok) {
      log->error("failed to deliver thumbnail to UI: {} media_id={}", ok.error(), id);
    }
  }
}

}  // namespace tarvane::workers::thumbnails
