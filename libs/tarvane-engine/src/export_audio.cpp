/*
 * Plans and mixes the sound of an export. The plan turns the audible clips into sources whose
 * times are counted in audio frames, and the mixer then fills one stereo buffer per call from the
 * sources that overlap it. Plain clips are decoded straight from their file, while clips with
 * changed speed, reversal or noise reduction go through a rendered stream. Sources keep their
 * decoders, streams and end-of-file state between calls, so buffers must be asked for in timeline
 * order.
 */
#include "export_audio.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tarvane/decoder/audio/denoise.hpp"
#include "tarvane/decoder/audio/stretch.hpp"
#include "tarvane/models/clip.hpp"
#include "tarvane/models/multicam.hpp"
#include "tarvane/probe/file_refusal.hpp"

namespace tarvane::engine {
namespace {

using i128 = __int128;
namespace audio = decoder::audio;
using decoder::DecoderError;

// Saturates at both ends and lets negative values through: the start of a whole clip, worked out
// from one of its parts, can lie before zero.
std::int64_t clamp64(i128 v) {
  if (v > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
  if (v < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// Names the file and why it could not be read, in words.
EngineError stage_error(std::string_view stage, const std::filesystem::path& path,
                        const DecoderError& error) {
  return EngineError::export_(
      fmt::format("{} {}: {}", stage, path.string(), probe::read_failure_reason(path, error.message())));
}

// Lets add_frames skip the gain calculation per frame. Keyframed volume has no constant value, so
// it does not count as unity even if every key is 1.
bool unity_gain(const ExportAudioSource& s) {
  const float* constant = s.volume.constant_value();
  return constant != nullptr && *constant == 1.0F && s.fade_in == 0 && s.fade_out == 0;
}

// The clip's rendered audio as a stream from its first frame: the source
// segment (reversed when the clip is), time-stretched along its speed or ramp,
// then noise-reduced.
EngineResult<decoder::audio::FrameStreamPtr> open_rendered(const ExportAudioSource& s) {
  // A part cut from a whole renders the whole's length; other clips render just their own.
  const std::int64_t total = s.render_frames > 0 ? s.render_frames : s.timeline_end - s.timeline_start;
  const std::string_view stage = s.varispeed ? "render varispeed audio" : "render denoised audio";
  std::expected<decoder::audio::FrameStreamPtr, DecoderError> stream;
  if (s.varispeed) {
    // The factory captures copies, not `s`, because the finished stream may be handed to another
    // source.
    const audio::FrameStreamFactory source = [path = s.path, start = s.source_start,
                                              len = s.source_len, reversed = s.reversed] {
      return audio::open_segment_stream(path, kExportSampleRate, start, len, reversed);
    };
    audio::stretch::RampProgress progress;
    if (s.speed_curve) {
      progress = [curve = *s.speed_curve, span = s.speed_curve_span](double fraction) {
        return std::clamp(models::Clip::speed_progress(curve, fraction, span), 0.0, 1.0);
      };
    }
    stream = audio::stretch::open_stretch_stream(source, s.source_len, total, kExportSampleRate,
                                                 s.pitch_factor, progress);
  } else {
    // Without a speed change one source frame is one timeline frame, so `total` serves as the
    // source length. A reversed clip counts as varispeed and does not get here.
    stream = audio::open_segment_stream(s.path, kExportSampleRate, s.source_start, total, false);
  }
  if (!stream) return std::unexpected(stage_error(stage, s.path, stream.error()));
  if (s.denoise) return audio::denoise::denoise_stream(std::move(*stream));
  return std::move(*stream);
}

// Adds to `out` instead of overwriting it, so overlapping clips sum. The frames must lie inside
// `out`: with out_start 48000, timeline frame 48100 lands at index 200.
void add_frames(const ExportAudioSource& s, std::span<float> out, std::int64_t out_start,
                std::int64_t first_frame, std::span<const float> frames) {
  // `frames` holds timeline frames [first_frame, first_frame + frames.size() / 2).
  const std::size_t count = frames.size() / 2;
  const bool unity = unity_gain(s);
  const std::int64_t length = s.timeline_end - s.timeline_start;
  for (std::size_t k = 0; k < count; ++k) {
    const std::int64_t f = first_frame + static_cast<std::int64_t>(k);
    const auto at = static_cast<std::size_t>(f - out_start) * 2;
    float gain = 1.0F;
    // Volume and fades are measured from the clip's own start, not from the start of the buffer.
    if (!unity)
      gain = models::Clip::volume_at(f - s.timeline_start, length, s.volume, s.fade_in, s.fade_out);
    out[at] += frames[2 * k] * gain;
    out[at + 1] += frames[2 * k + 1] * gain;
  }
}

// Ended clips' decoders kept for later clips of the same file: as many as
// the clips that end together on a few tracks.
constexpr std::size_t kSpareDecoders = 4;

// Mixes timeline frames [a, b) of an unprocessed clip. The decoder is opened at the first overlap,
// so clips further along hold no open file.
EngineResult<void> mix_streamed(ExportAudioSource& s, std::vector<float>& scratch,
                                std::vector<audio::AudioDecoder>& spare, std::span<float> out,
                                std::int64_t out_start, std::int64_t a, std::int64_t b) {
  if (!s.decoder) {
    auto opened = [&] {
      const auto same_file = std::find_if(spare.rbegin(), spare.rend(),
                                          [&](const audio::AudioDecoder& d) { return d.path() == s.path; });
      if (same_file == spare.rend()) return audio::AudioDecoder::open(s.path, kExportSampleRate);
      audio::AudioDecoder previous = std::move(*same_file);
      // The search runs backwards to find the newest spare, and a reverse iterator's base() points
      // one element further on. Stepping once before base() therefore names the element just moved
      // from.
      spare.erase(std::next(same_file).base());
      return audio::AudioDecoder::open_after(std::move(previous), s.path, kExportSampleRate);
    }();
    if (!opened) return std::unexpected(stage_error("open audio source", s.path, opened.error()));
    s.decoder.emplace(std::move(*opened));
  }
  // With source_start 96000, timeline_start 48000 and a at 60000, the target is source frame
  // 108000.
  const std::int64_t target = s.source_start + (a - s.timeline_start);
  if (auto sought = s.decoder->seek(target); !sought) {
    return std::unexpected(stage_error("seek audio source", s.path, sought.error()));
  }
  std::int64_t first = a;
  if (auto position = s.decoder->position(); position && *position > target) {
    // If the target is 1000 and the stream begins at 1300, the first 300 frames stay silent. The
    // limit of b - a keeps `first` from passing the end of the request.
    first = a + std::min(*position - target, b - a);  // the stream starts later: silence first
  }
  const std::int64_t wanted = b - first;
  if (wanted <= 0) return {};
  scratch.assign(static_cast<std::size_t>(wanted) * 2, 0.0F);
  std::size_t got = 0;
  // A read may return fewer frames than asked, so reading goes on until the request is full or a
  // read gives zero, the end of the stream.
  while (got < static_cast<std::size_t>(wanted)) {
    auto read = s.decoder->read(std::span<float>(scratch).subspan(got * 2));
    if (!read) return std::unexpected(stage_error("decode audio source", s.path, read.error()));
    if (*read == 0) break;
    got += *read;
  }
  // A short result means the file has run out; mix_export_audio then skips this source, and the
  // rest of the clip is silent.
  if (got < static_cast<std::size_t>(wanted)) s.exhausted = true;
  add_frames(s, out, out_start, first, std::span<const float>(scratch).first(got * 2));
  return {};
}

EngineResult<void> mix_rendered(ExportAudioSource& s, std::vector<float>& scratch,
                                std::span<float> out, std::int64_t out_start, std::int64_t a,
                                std::int64_t b) {
  // Position within the rendering, not the timeline. A part that starts 96000 frames into its
  // whole asks for frame 96000 at its own first frame.
  const std::int64_t from = a - s.timeline_start + s.render_skip;
  // The export reads in order; a request behind the stream starts it again.
  if (!s.rendered || from < s.rendered_at) {
    auto opened = open_rendered(s);
    if (!opened) return std::unexpected(opened.error());
    s.rendered = std::move(*opened);
    s.rendered_at = 0;
  }
  const std::string_view stage = s.varispeed ? "render varispeed audio" : "render denoised audio";
  const auto read = [&](std::int64_t frames) -> EngineResult<void> {
    scratch.assign(static_cast<std::size_t>(frames) * 2, 0.0F);
    if (auto ok = s.rendered->read(scratch); !ok) {
      return std::unexpected(stage_error(stage, s.path, ok.error()));
    }
    s.rendered_at += frames;
    return {};
  };
  // The stream only moves forward, so frames before `from` are rendered and dropped, at most a
  // second at a time to bound the scratch buffer. A skip of 120000 is read as 48000, 48000 and
  // 24000.
  while (s.rendered_at < from) {
    if (auto ok = read(std::min<std::int64_t>(from - s.rendered_at, kExportSampleRate)); !ok) return ok;
  }
  if (auto ok = read(b - a); !ok) return ok;
  add_frames(s, out, out_start, a, scratch);
  return {};
}

}  // namespace

// Rounds toward zero, and multiplies in 128 bits so that long timelines do not overflow. At
// 30000/1001, 100 ticks give 100 * 1001 * 48000 / 30000 = 160160 frames. An invalid rate gives 0.
std::int64_t ticks_to_audio_frames(std::int64_t value, models::Rational rate) {
  if (!rate.is_valid()) return 0;
  return clamp64(static_cast<i128>(value) * rate.den * kExportSampleRate / rate.num);
}

namespace {

// The whole clip `part` was cut from, rendered as the whole was (its source,
// its ramp, its length from where it began) and heard from the part's start.
void play_whole_from_cut(const models::Clip& part, const models::CutFrom& whole, models::Rational rate,
                         ExportAudioSource& s) {
  // A copy carrying the whole's ramp, so that has_no_ramp() and average_speed() answer for the
  // whole and not for the part.
  models::Clip was = part;
  was.speed_curve = whole.speed_curve;
  was.speed_curve_span = whole.speed_curve_span;
  const std::int64_t start = part.timeline.start.value - whole.offset;
  const std::int64_t began = ticks_to_audio_frames(start, rate);
  // At 25 ticks per second, a part at tick 150 with offset 50 and a whole of 200 ticks gives began
  // 192000, render_skip 288000 - 192000 = 96000 and render_frames 384000.
  s.render_skip = s.timeline_start - began;
  s.render_frames = ticks_to_audio_frames(start + whole.length, rate) - began;
  const models::Rational source_rate = whole.source.start.rate;
  s.source_start = ticks_to_audio_frames(whole.source.start.value, source_rate);
  s.source_len = ticks_to_audio_frames(whole.source.duration.value, source_rate);
  // The part's own curve is already stored here and must go, even when the whole has no ramp.
  s.speed_curve.reset();
  if (!was.has_no_ramp()) s.speed_curve = was.speed_curve;
  s.speed_curve_span = was.speed_curve_span;
  s.pitch_factor = was.average_speed();
}

// Links each part that plays a whole's rendering to the part that takes it up
// where it stops, later on the timeline.
void hand_on_wholes(std::vector<ExportAudioSource>& sources) {
  // Compares what shapes the rendered stream. Volume and fades are left out because add_frames
  // applies them afterwards, so parts that differ in them can still share a stream.
  const auto same_render = [](const ExportAudioSource& a, const ExportAudioSource& b) {
    return a.path == b.path && a.source_start == b.source_start && a.source_len == b.source_len &&
           a.render_frames == b.render_frames && a.speed_curve == b.speed_curve &&
           a.speed_curve_span == b.speed_curve_span && a.pitch_factor == b.pitch_factor &&
           a.reversed == b.reversed && a.varispeed == b.varispeed && a.denoise == b.denoise;
  };
  std::vector<bool> taken(sources.size(), false);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const ExportAudioSource& s = sources[i];
    if (s.render_frames <= 0) continue;
    const std::int64_t stops = s.render_skip + (s.timeline_end - s.timeline_start);
    // Looks only at later sources: the mixer visits them in this order, so a stream handed on in
    // the middle of a buffer is in place before its receiver is mixed in that same call.
    for (std::size_t j = i + 1; j < sources.size(); ++j) {
      const ExportAudioSource& next = sources[j];
      if (!taken[j] && next.render_skip == stops && next.timeline_start >= s.timeline_end && same_render(s, next)) {
        sources[i].hands_to = j;
        taken[j] = true;
        break;
      }
    }
  }
}

}  // namespace

// Returns nothing when no clip is audible, and export_timeline then writes a movie without sound.
std::optional<ExportAudioMix> export_audio_plan(const models::Project& project) {
  const models::Timeline& timeline = project.timeline;
  const models::Rational rate = timeline.frame_rate;
  ExportAudioMix mix;
  for (const auto& track_id : timeline.order) {
    const models::Track* track = timeline.track(track_id);
    if (track == nullptr || track->muted) continue;
    for (const models::Clip* clip : track->clips_sorted()) {
      const float* constant_volume = clip->volume.constant_value();
      // Written as a negated comparison so that a NaN volume is skipped along with zero and
      // negative ones. Keyframed volume is kept whatever its values.
      if (constant_volume != nullptr && !(*constant_volume > 0.0F)) continue;
      if (!timeline.clip_audio_active(clip->id)) continue;
      // A multicam piece plays its clip's chosen angle, not what it shows.
      const auto heard = models::heard_source(project, *clip);
      if (!heard) continue;
      const auto* media_ref = &*heard;
      const models::MediaSource* media = project.media(media_ref->media);
      if (media == nullptr || !media->has_audio) continue;

      ExportAudioSource s;
      s.path = media->path;
      s.volume = clip->volume;
      if (auto* keys = s.volume.keyframes()) {
        // The mixer evaluates volume in audio frames from the clip's start, so key times need the
        // same unit.
        for (auto& key : *keys) key.t = ticks_to_audio_frames(key.t, rate);
      }
      if (!clip->has_no_ramp()) s.speed_curve = clip->speed_curve;
      s.speed_curve_span = clip->speed_curve_span;
      s.timeline_start = ticks_to_audio_frames(clip->timeline.start.value, rate);
      // The end is converted by itself, not as start plus length, so adjoining clips meet exactly.
      // At 30000/1001, ticks 1 to 2 become 1601 to 3203; adding a converted length of 1601 would
      // end at 3202 and leave a gap.
      s.timeline_end = ticks_to_audio_frames(clip->timeline.end_value(), rate);
      const models::Rational source_rate = media_ref->source.start.rate;
      s.source_start = ticks_to_audio_frames(media_ref->source.start.value, source_rate);
      s.source_len = ticks_to_audio_frames(media_ref->source.duration.value, source_rate);
      s.fade_in = ticks_to_audio_frames(clip->fade_in, rate);
      s.fade_out = ticks_to_audio_frames(clip->fade_out, rate);
      s.pitch_factor = clip->average_speed();
      s.reversed = clip->reversed;
      s.varispeed =
          clip->speed.num != clip->speed.den || clip->reversed || s.speed_curve.has_value();
      s.denoise = clip->denoise;
      // Only processed sound needs the whole, since a plain clip reads the same source frames with
      // or without the cut. This must follow the fields above, because it uses timeline_start and
      // overwrites the source range.
      if (const models::CutFrom* whole = clip->sound_cut_from(); whole != nullptr && (s.varispeed || s.denoise)) {
        play_whole_from_cut(*clip, *whole, rate, s);
      }
      mix.sources.push_back(std::move(s));
    }
  }
  if (mix.sources.empty()) return std::nullopt;
  // Links are indices into `sources`, so they are made once the list is complete.
  hand_on_wholes(mix.sources);
  return mix;
}

EngineResult<void> mix_export_audio(ExportAudioMix& mix, std::int64_t start, std::span<float> out) {
  // Sources add to the buffer, so it must start silent; stretches without a clip stay that way.
  std::fill(out.begin(), out.end(), 0.0F);
  const std::int64_t end = start + static_cast<std::int64_t>(out.size() / 2);
  for (auto& s : mix.sources) {
    if (s.timeline_start < end && s.timeline_end > start && !s.exhausted) {
      // For a buffer [48000, 96000) and a clip [60000, 200000), the part to mix is [60000, 96000).
      const std::int64_t a = std::max(start, s.timeline_start);
      const std::int64_t b = std::min(end, s.timeline_end);
      if (!s.varispeed && !s.denoise) {
        if (auto ok = mix_streamed(s, mix.scratch, mix.spare, out, start, a, b); !ok) return ok;
      } else if (auto ok = mix_rendered(s, mix.scratch, out, start, a, b); !ok) {
        return ok;
      }
    }
    // The export mixes in order: a clip that ends within this piece is not
    // asked for again, so its decoder goes now, to the few spares for later
    // clips of its file. A long project of many short clips had kept every
    // clip's open until the export's end.
    if (s.timeline_end <= end) {
      if (s.decoder) {
        // Drops the oldest spare, at the front; new ones go to the back, where mix_streamed looks
        // first.
        if (mix.spare.size() == kSpareDecoders) mix.spare.erase(mix.spare.begin());
        mix.spare.push_back(std::move(*s.decoder));
      }
      s.decoder.reset();
      // The read position travels with the stream, so the next part carries on where this one
      // stopped instead of rendering the whole again from its beginning.
      if (s.hands_to && s.rendered && !mix.sources[*s.hands_to].rendered) {
        mix.sources[*s.hands_to].rendered = std::move(s.rendered);
        mix.sources[*s.hands_to].rendered_at = s.rendered_at;
      }
      s.rendered.reset();
    }
  }
  // Clamped once, after all sources are summed: 0.8 + 0.7 - 0.6 gives 0.9, while clamping along
  // the way would give 0.4.
  for (float& v : out) v = std::clamp(v, -1.0F, 1.0F);
  return {};
}

}  // namespace tarvane::engine
