#include "export.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "export_audio.hpp"
#include "export_frames.hpp"
#include "export_media_check.hpp"
#include "tarvane/encoder/exporter.hpp"
#include "tarvane/encoder/movie_note.hpp"
#include "tarvane/engine/canvas.hpp"
#include "tarvane/support/channel.hpp"
#include "tarvane/support/log.hpp"
#include "tarvane/support/named_thread.hpp"
#include "tarvane/support/utf8.hpp"

namespace tarvane::engine {
namespace {

using i128 = __int128;

std::int64_t clamp64(i128 v) {
  if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (v < 0) return 0;
  return static_cast<std::int64_t>(v);
}

// The project's media file at `path` (by any name the file system resolves
// to it), if one is there. The movie replaces its destination only once
// complete, so an export over its own footage would destroy that footage
// and leave the project reading the movie in its place.
const models::MediaSource* media_file_at(const models::Project& project, const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return nullptr;
  const auto id = project.media_by_path(path);
  return id ? project.media(*id) : nullptr;
}

// The sample where output frame `frame` starts.
std::int64_t frame_start_sample(std::uint64_t frame, const encoder::EncoderSettings& enc) {
  return clamp64(static_cast<i128>(frame) * enc.fps_den * kExportSampleRate / enc.fps_num);
}

// What the export writes: the output frames [first, end) and the samples
// [sound_from, sound_to) of its sound.
struct ExportSpan {
  std::uint64_t first = 0;
  std::uint64_t end = 0;
  std::int64_t sound_from = 0;
  std::int64_t sound_to = 0;
};

// The sound frames a piece carries past each of its inner ends, so that the
// frames on both sides of the join are encoded from the sound around them.
constexpr std::int64_t kPieceSoundMargin = 2 * encoder::kAudioFrameSamples;

// The pictures, in seconds, a piece hands its encoder past each inner end and
// does not write: the encoder's look-ahead and rate control then see at the
// piece's ends what they see there in the whole export. x264's rate control
// still carries some memory of pictures about 5 s back: with 3 s the group of
// pictures after a seam's next keyframe could come out a little apart.
constexpr std::int64_t kPieceContextSeconds = 5;

// The part of `n` output frames the settings ask for. A part that is not the
// whole timeline is a piece: its sound starts on the grid of sound frames a
// margin before its first picture and ends a margin after its last, except
// at the timeline's own start and end.
EngineResult<ExportSpan> export_span(const ExportSettings& settings, const encoder::EncoderSettings& enc,
                                     std::uint64_t n) {
  const auto frame_of = [&enc](double seconds) -> std::optional<std::uint64_t> {
    if (!std::isfinite(seconds) || seconds < 0) return std::nullopt;
    const double frame = std::round(seconds * enc.fps_num / enc.fps_den);
    if (frame >= static_cast<double>(kMaxExportFrames)) return kMaxExportFrames;
    return static_cast<std::uint64_t>(frame);
  };
  ExportSpan span{0, n, 0, 0};
  if (settings.from_seconds) {
    const auto first = frame_of(*settings.from_seconds);
    if (!first) return std::unexpected(EngineError::export_("the range's start is not a time"));
    span.first = *first;
  }
  if (settings.to_seconds) {
    const auto end = frame_of(*settings.to_seconds);
    if (!end) return std::unexpected(EngineError::export_("the range's end is not a time"));
    span.end = std::min(*end, n);
  }
  // A range that starts before the end, and ends after its start, may still
  // hold no frame: its ends round to the same one.
  const double start_seconds = settings.from_seconds.value_or(0);
  const double timeline_seconds = static_cast<double>(n) * enc.fps_den / enc.fps_num;
  const double end_seconds =
      std::min(settings.to_seconds.value_or(timeline_seconds), timeline_seconds);
  if (span.first >= span.end && start_seconds < end_seconds)
    return std::unexpected(EngineError::export_("the range is shorter than one frame"));
  if (span.first >= n) {
    // Said from the frames: a start within half a frame of the end is at it.
    const double ends_at = std::round(timeline_seconds * 1000) / 1000;
    return std::unexpected(EngineError::export_(
        span.first == n
            ? fmt::format(
                  "the range starts where the timeline ends (at {} s), so it holds no frame",
                  ends_at)
            : fmt::format("the range starts after the timeline ends (at {} s)", ends_at)));
  }
  if (span.first >= span.end) return std::unexpected(EngineError::export_("the range ends before it starts"));
  span.sound_from = frame_start_sample(span.first, enc);
  span.sound_to = frame_start_sample(span.end, enc);
  constexpr std::int64_t grid = encoder::kAudioFrameSamples;
  if (span.first > 0) span.sound_from = std::max<std::int64_t>(span.sound_from / grid * grid - kPieceSoundMargin, 0);
  if (span.end < n) span.sound_to = (span.sound_to + grid - 1) / grid * grid + kPieceSoundMargin;
  return span;
}

// The export's sound, mixed on a thread of its own ahead of the encoder: for
// each output frame, the audio up to that frame's end (the last one's up to
// the span's sound end), in pieces of at most kMaxAudioChunkFrames frames, the
// last piece of a frame marked. Dropping the mixer stops its thread.
class AudioMixer {
 public:
  struct Piece {
    std::vector<float> samples;
    bool ends_frame = false;
  };

  AudioMixer(ExportAudioMix mix, const ExportSpan& span, const encoder::EncoderSettings& enc) {
    auto [tx, rx] = support::make_bounded_channel<EngineResult<Piece>>(kQueuedPieces);
    pieces_ = std::move(rx);
    auto thread = support::start_named_thread("export-audio", [mix = std::move(mix), span, enc,
                                                              tx = std::move(tx)]() mutable {
      std::int64_t position = span.sound_from;
      for (std::uint64_t i = span.first; i < span.end; ++i) {
        const std::int64_t target = i + 1 == span.end ? span.sound_to : frame_start_sample(i + 1, enc);
        do {
          const std::int64_t count = std::min(target - position, kMaxAudioChunkFrames);
          Piece piece;
          piece.samples.assign(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)) * 2,
                               0.0F);
          if (count > 0) {
            if (auto ok = mix_export_audio(mix, position, piece.samples); !ok) {
              tx.send(std::unexpected(ok.error()));
              return;
            }
            position += count;
          }
          piece.ends_frame = position >= target;
          if (!tx.send(std::move(piece))) return;
        } while (position < target);
      }
    });
    if (!thread) {
      failed_ = EngineError::export_("export thread not started: " + thread.error());
      return;
    }
    thread_ = std::move(*thread);
  }
  ~AudioMixer() {
    pieces_.reset();
    if (thread_.joinable()) thread_.join();
  }
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // The next piece; an error when the mix failed.
  [[nodiscard]] EngineResult<Piece> next() {
    if (failed_) return std::unexpected(*failed_);
    auto piece = pieces_.recv();
    if (!piece) return std::unexpected(EngineError::export_("audio mix ended early"));
    return std::move(*piece);
  }

 private:
  static constexpr std::size_t kQueuedPieces = 8;
  support::Receiver<EngineResult<Piece>> pieces_;
  std::optional<EngineError> failed_;  // the mixing thread could not start
  std::jthread thread_;
};

}  // namespace

EngineResult<encoder::EncoderSettings> resolve_export_settings(const models::Project& project,
                                                               const ExportSettings& settings) {
  const Size canvas = canvas_size(project);
  const models::Rational rate = project.timeline.frame_rate;
  if (!rate.is_valid()) return std::unexpected(EngineError::export_("invalid timeline frame rate"));
  const models::Rational fps = settings.fps.value_or(rate);
  if (!fps.is_valid()) return std::unexpected(EngineError::export_("invalid export frame rate"));

  std::uint64_t w = 0;
  std::uint64_t h = 0;
  if (!settings.short_side || canvas.width == 0 || canvas.height == 0) {
    w = std::max<std::uint64_t>(canvas.width, 2);
    h = std::max<std::uint64_t>(canvas.height, 2);
  } else {
    const std::uint64_t short_side = std::max<std::uint64_t>(*settings.short_side, 2);
    const bool portrait = canvas.width < canvas.height;
    const std::uint64_t long_side = portrait ? short_side * canvas.height / canvas.width
                                             : short_side * canvas.width / canvas.height;
    w = portrait ? short_side : std::max<std::uint64_t>(long_side, 2);
    h = portrait ? std::max<std::uint64_t>(long_side, 2) : short_side;
  }
  w = std::min<std::uint64_t>(w, std::numeric_limits<std::uint32_t>::max()) & ~std::uint64_t{1};
  h = std::min<std::uint64_t>(h, std::numeric_limits<std::uint32_t>::max()) & ~std::uint64_t{1};

  encoder::EncoderSettings out;
  out.audio = false;
  out.sample_rate = kExportSampleRate;
  const double bits = static_cast<double>(fps.num) / static_cast<double>(fps.den) *
                      static_cast<double>(w) * static_cast<double>(h) * 0.15;
  out.bit_rate = std::max<std::uint64_t>(static_cast<std::uint64_t>(bits), 2'000'000);
  out.width = static_cast<std::uint32_t>(w);
  out.height = static_cast<std::uint32_t>(h);
  out.fps_num = fps.num;
  out.fps_den = fps.den;
  out.prefer_hardware = true;
  out.crf = settings.crf.value_or(18);
  return out;
}

EngineResult<ExportStats> export_timeline(const models::Project& project, DecoderPool& pool, ExportDevice& device,
                                          const std::filesystem::path& path, bool legacy_cpu_path,
                                          const ExportSettings& settings, const ExportProgress& progress) {
  const models::Timeline& timeline = project.timeline;
  const std::int64_t d = timeline.duration().value;
  if (d <= 0) return std::unexpected(EngineError::export_("timeline has no content to export"));
  if (const models::MediaSource* media = media_file_at(project, path)) {
    return std::unexpected(EngineError::export_(
        fmt::format("the movie would replace \u201c{}\u201d, which the project uses as media; choose another name",
                    support::path_text(media->path.filename()))));
  }
  if (std::error_code error; settings.replace_only_own_movies &&
                             std::filesystem::is_regular_file(path, error) &&
                             !encoder::carries_movie_note(path)) {
    return std::unexpected(EngineError::export_(fmt::format(
        "the movie would replace \u201c{}\u201d, which Tarvane did not export (it may be footage); "
        "choose another name, or move that file away first",
        support::path_text(path.filename()))));
  }
  std::optional<ExportAudioMix> audio = export_audio_plan(project);
  auto resolved = resolve_export_settings(project, settings);
  if (!resolved) return std::unexpected(resolved.error());
  encoder::EncoderSettings enc = *resolved;

  const ExportClock clock = ExportClock::of(project, {enc.fps_num, enc.fps_den});
  const i128 frames = clock.frame_count();
  if (frames > static_cast<i128>(kMaxExportFrames)) {
    return std::unexpected(EngineError::export_("timeline is too long to export"));
  }
  const auto whole = static_cast<std::uint64_t>(frames);
  auto spanned = export_span(settings, enc, whole);
  if (!spanned) return std::unexpected(spanned.error());
  const ExportSpan span = *spanned;
  const std::uint64_t n = span.end - span.first;

  // A canvas an open device cannot hold is refused before any plane is sized
  // from it; a device opened later refuses it before it composites.
  const Size canvas = canvas_size(project);
  const std::uint32_t limit = device.texture_limit().value_or(std::numeric_limits<std::uint32_t>::max());
  if (canvas.width > limit || canvas.height > limit) {
    return std::unexpected(EngineError::preview(
        compositor::CompositorError::texture_too_large(canvas.width, canvas.height, limit)
            .message()));
  }

  enc.audio = audio.has_value();
  enc.sample_rate = kExportSampleRate;
  enc.audio_start = span.sound_from - frame_start_sample(span.first, enc);
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  if (settings.from_seconds || settings.to_seconds) {
    const auto context = static_cast<std::uint64_t>(
        std::max<std::int64_t>((kPieceContextSeconds * enc.fps_num + enc.fps_den / 2) / enc.fps_den, 1));
    before = std::min(span.first, context);
    after = std::min(whole - span.end, context);
    enc.piece = encoder::EncoderSettings::Piece{span.first, span.end, whole, before, after};
  }
  const std::uint64_t given = before + n + after;
  // Every file it would read is there, or none of its work is done.
  const ExportReach reach{clock.at(span.first - before).first,
                          clock.at(span.first - before + given - 1).first, span.sound_from,
                          span.sound_to};
  if (const auto missing = missing_export_media(project, audio ? &*audio : nullptr, reach);
      !missing.empty())
    return std::unexpected(missing_media_error(missing));
  auto opened = encoder::Exporter::open(path, enc);
  if (!opened) return std::unexpected(EngineError::encoder(opened.error().message()));
  encoder::Exporter exporter = std::move(*opened);
  // Whatever ends the export early takes its temporary file with it.
  auto fail = [&exporter](EngineError error) -> EngineResult<ExportStats> {
    exporter.abandon();
    return std::unexpected(std::move(error));
  };

  support::logger("tarvane_engine::export")
      ->info(
          "exporting timeline frames={} first={} width={} height={} fps_num={} fps_den={} crf={} audio={} "
          "path={}",
          n, span.first, enc.width, enc.height, enc.fps_num, enc.fps_den, enc.crf, enc.audio, path.string());
  if (!progress(0, n)) return fail(EngineError::export_cancelled());

  // Pictures and sound are made ahead on threads of their own while this one
  // feeds the encoder; leaving the function stops them.
  std::optional<AudioMixer> mixer;
  if (audio) mixer.emplace(std::move(*audio), span, enc);
  ExportFrames pictures(project, pool, device, clock, given, legacy_cpu_path, span.first - before);

  for (std::uint64_t i = 0; i < given; ++i) {
    auto planes = pictures.next();
    if (!planes) return fail(planes.error());
    const compositor::Yuv420Planes& p = **planes;
    // The encoder reads the frame's planes where they are, and lets them go
    // back to the pipeline once it has taken its copy.
    if (auto ok = exporter.write_video(p.width, p.height, p.y, p.u, p.v, *planes); !ok) {
      return fail(EngineError::encoder(ok.error().message()));
    }
    if (mixer && i >= before && i < before + n) {
      for (;;) {
        auto piece = mixer->next();
        if (!piece) return fail(piece.error());
        if (!piece->samples.empty()) {
          if (auto ok = exporter.write_audio(piece->samples); !ok)
            return fail(EngineError::encoder(ok.error().message()));
        }
        if (piece->ends_frame) break;
      }
    }
    // The context pictures count for nothing: progress is of written frames.
    const std::uint64_t written = i + 1 > before ? std::min(i + 1 - before, n) : 0;
    if (!progress(written, n)) return fail(EngineError::export_cancelled());
  }

  auto stats = exporter.finish();
  if (!stats) return fail(EngineError::encoder(stats.error().message()));
  return *stats;
}

}  // namespace tarvane::engine
