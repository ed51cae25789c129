// The audio mixer thread: the audible clips mixed to the stereo stream the device plays.

#include "media_workers/mixer.hpp"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>

#include "media_workers/render_ahead.hpp"
#include "tarvane/decoder/audio/denoise.hpp"
#include "tarvane/decoder/audio/segment.hpp"
#include "tarvane/decoder/audio/stretch.hpp"
#include "tarvane/models/clip.hpp"
#include "tarvane/support/log.hpp"

namespace tarvane::workers::audio {

namespace {

using i128 = __int128;
namespace dec = decoder::audio;

// Narrowing a 128-bit value directly would wrap, turning a far positive position into a negative
// one; clamping first pins it to the nearest 64-bit end.
std::int64_t saturate(i128 v) {
  return static_cast<std::int64_t>(std::clamp<i128>(v, std::numeric_limits<std::int64_t>::min(),
                                                    std::numeric_limits<std::int64_t>::max()));
}

std::int64_t samples_at(std::int64_t count, TickRate rate, std::uint32_t sr);

std::shared_ptr<spdlog::logger> log() { return support::logger(kLogTarget); }

}  // namespace

// At 30000/1001 and 48 kHz one tick is 1,601.6 frames, cut to 1601, while ten ticks give 16016 and
// not 16010. Convert whole tick counts, therefore, and don't add up converted pieces.
std::int64_t to_samples(std::int64_t count, std::int64_t num, std::int64_t den, std::uint32_t sr) {
  if (num <= 0 || den <= 0 || sr == 0) return 0;
  return saturate(static_cast<i128>(count) * den * sr / num);
}

namespace {
std::int64_t samples_at(std::int64_t count, TickRate rate, std::uint32_t sr) {
  return to_samples(count, rate.num, rate.den, sr);
}

// Play positions stay far from the 64-bit ends, so advancing chunk by chunk
// and the sums of a voice's offsets never overflow, whatever frame a
// hand-edited project or a stray command names.
constexpr std::int64_t kPositionLimit = std::int64_t{1} << 61;
// With both ends held within 2^61, a difference such as end - start is at most 2^62 and still
// fits.
std::int64_t play_position(std::int64_t samples) {
  return std::clamp(samples, -kPositionLimit, kPositionLimit);
}
}  // namespace

// Lets the mixing loops skip volume_at for each frame. The comparison with 1.0f is exact, and a
// fade of any length rules the shortcut out.
bool MixVoice::unity_gain() const {
  const float* constant = volume.constant_value();
  return constant != nullptr && *constant == 1.0f && fade_in == 0 && fade_out == 0;
}

// Start and end are each converted from their own timeline tick, so clips that touch in ticks also
// touch in frames, with neither gap nor overlap.
MixVoice make_voice(const AudioClipSpec& spec, TickRate rate, std::uint32_t sr) {
  MixVoice v;
  v.path = spec.path;
  v.start = play_position(samples_at(spec.timeline_start, rate, sr));
  v.end = play_position(samples_at(spec.timeline_end, rate, sr));
  // Source ticks count at the media's own rate, so this one can't use the timeline rate.
  v.source_start = samples_at(spec.source_start, spec.source_rate, sr);
  v.fade_in = samples_at(spec.fade_in, rate, sr);
  v.fade_out = samples_at(spec.fade_out, rate, sr);
  v.volume = spec.volume;
  // volume_at is given offsets in device frames, so the keyframe times have to be in the same
  // unit.
  if (auto* keys = v.volume.keyframes()) {
    for (auto& key : *keys) key.t = samples_at(key.t, rate, sr);
  }
  v.pitch_factor = spec.pitch_factor;
  if (spec.needs_stretch || spec.denoise) {
    RenderKey key;
    key.path = spec.path;
    key.source_start = v.source_start;
    // A part of a split clip renders the whole it was cut from (the parts
    // share that rendering) and plays it from where the part begins.
    const bool whole = spec.whole_end > spec.whole_start;
    // At 30 fps and 48 kHz, a part starting at tick 250 of a whole spanning 100 to 400 gets began
    // 160000, a timeline_length of 480000 and a render_skip of 240000.
    const std::int64_t began = whole ? play_position(samples_at(spec.whole_start, rate, sr)) : v.start;
    const std::int64_t ended = whole ? play_position(samples_at(spec.whole_end, rate, sr)) : v.end;
    key.timeline_length = std::max<std::int64_t>(ended - began, 0);
    v.render_skip = std::max<std::int64_t>(v.start - began, 0);
    // Without stretching, source and timeline run one to one, so the source duration is ignored
    // and can't make two otherwise equal keys differ.
    key.source_length = spec.needs_stretch ? samples_at(spec.source_duration, spec.source_rate, sr)
                                           : key.timeline_length;
    key.speed_curve = spec.speed_curve;
    key.speed_curve_span = spec.speed_curve_span;
    // As a float, a NaN factor would make the key unequal to itself and its rendering impossible
    // to find again.
    key.pitch_bits = std::bit_cast<std::uint32_t>(spec.pitch_factor);
    key.needs_stretch = spec.needs_stretch;
    key.reversed = spec.reversed;
    key.denoise = spec.denoise;
    v.render = std::move(key);
  }
  return v;
}

// Used both by RenderAhead and directly by rendered_for. It works from its arguments alone and
// touches no Mixer state, which is what allows it to run off the mixer thread.
std::expected<std::vector<float>, std::string> render_clip(const RenderKey& key, std::uint32_t sr) {
  const std::int64_t length = key.timeline_length;
  // An empty buffer counts as a successful rendering: it is stored like the others and simply adds
  // no sound.
  if (length < 1) return std::vector<float>{};
  const float pitch = std::bit_cast<float>(key.pitch_bits);
  std::expected<std::vector<float>, decoder::DecoderError> rendered;
  if (!key.needs_stretch) {
    // Noise reduction alone: the suppressor is built for 48 kHz, so at any
    // other device rate the segment goes through a 48 kHz round trip.
    rendered = dec::render_denoised_segment(key.path, sr, key.source_start, length, length, false);
  } else if (!key.speed_curve) {
    rendered = dec::stretch::render_varispeed(key.path, sr, key.source_start, key.source_length,
                                              length, key.reversed, pitch);
  } else {
    const models::Param curve = *key.speed_curve;
    // The curve and span are captured by value, so the callback doesn't refer back to the key.
    // Clamping the progress to 0..1 keeps the ramp within the source range.
    rendered = dec::stretch::render_ramp(
        key.path, sr, key.source_start, key.source_length, length, key.reversed, pitch,
        [curve, span = key.speed_curve_span](double x) {
          return std::clamp(models::Clip::speed_progress(curve, x, span), 0.0, 1.0);
        });
  }
  if (!rendered) return std::unexpected(rendered.error().message());
  // Noise reduction works in place on the stretched result. If it fails, the whole rendering
  // fails; the noisy version is not used instead.
  if (key.needs_stretch && key.denoise) {
    if (auto ok = dec::denoise::denoise_interleaved_at_rate(*rendered, sr); !ok) {
      return std::unexpected(ok.error().message());
    }
  }
  return std::move(*rendered);
}

// The render function captures the sample rate and not `this`, so it stays valid when the Mixer is
// moved.
Mixer::Mixer(std::uint32_t sample_rate)
    : sr_(sample_rate),
      scratch_(kChunkSamples),
      ahead_(std::make_unique<RenderAhead>([sample_rate](const RenderKey& key) { return render_clip(key, sample_rate); })) {}
// These are defined here because the header only forward-declares RenderAhead, and destroying the
// unique_ptr needs the complete type.
Mixer::Mixer(Mixer&&) noexcept = default;
Mixer& Mixer::operator=(Mixer&&) noexcept = default;
Mixer::~Mixer() = default;

std::uint64_t Mixer::renders_made_ahead() const { return ahead_->rendered_ahead(); }

void Mixer::apply(MixerCommand command) {
  std::vector<MixerCommand> batch;
  batch.push_back(std::move(command));
  apply_batch(std::move(batch));
}

// Play and scrub frames are converted at the rate still in force, before a timeline from the same
// batch replaces it; apply_timeline then carries a playing position over to the new rate.
void Mixer::apply_batch(std::vector<MixerCommand> commands) {
  std::optional<command::Timeline> timeline;
  for (auto& c : commands) {
    if (auto* t = std::get_if<command::Timeline>(&c)) {
      // A later timeline overwrites an earlier one, so a burst of publications rebuilds the voices
      // once.
      timeline = std::move(*t);
    } else if (auto* play = std::get_if<command::Play>(&c)) {
      position_ = play_position(samples_at(play->frame, rate_, sr_));
      session_ = play->session;
      playing_ = true;
      scrub_countdown_ = 0;
    } else if (std::holds_alternative<command::Stop>(c)) {
      playing_ = false;
      scrub_countdown_ = 0;
    } else if (auto* scrub = std::get_if<command::Scrub>(&c)) {
      position_ = play_position(samples_at(scrub->frame, rate_, sr_));
      session_ = scrub->session;
      playing_ = false;
      // Four chunks are 4,096 frames, about 85 ms at 48 kHz. Each new scrub starts the count
      // again.
      scrub_countdown_ = 4;
    }
  }
  if (timeline) apply_timeline(std::move(*timeline));
  // Stopped too: the clips at and after the position are rendered while the
  // user looks, so that Space does not wait for them.
  render_ahead();
}

void Mixer::apply_timeline(command::Timeline timeline) {
  if (playing_ && rate_.num > 0 && !(timeline.rate == rate_)) {
    // Keep the frame under the play position when the frame rate changes.
    std::int64_t frame = 0;
    // Must run while rate_ is still the old rate. At 48 kHz, position 96000 at 25 fps is frame 50,
    // which at 30 fps becomes position 80000.
    if (rate_.den > 0 && sr_ > 0)
      frame =
          saturate(static_cast<i128>(position_) * rate_.num / (static_cast<i128>(rate_.den) * sr_));
    position_ = play_position(samples_at(frame, timeline.rate, sr_));
  }
  voices_.clear();
  voices_.reserve(timeline.clips.size());
  for (const auto& spec : timeline.clips) voices_.push_back(make_voice(spec, timeline.rate, sr_));

  // Decoders are keyed by path and start frame, so a clip that moved loses its decoder and gets a
  // new one when next mixed. Untouched clips keep theirs open.
  std::erase_if(decoders_, [&](const auto& entry) {
    return std::none_of(voices_.begin(), voices_.end(), [&](const MixVoice& v) {
      return !v.render && v.path == entry.first.first && v.start == entry.first.second;
    });
  });
  // Renderings are large, 384,000 bytes per second at 48 kHz, so those no voice refers to are let
  // go.
  std::erase_if(renders_, [&](const auto& entry) {
    return std::none_of(voices_.begin(), voices_.end(),
                        [&](const MixVoice& v) { return v.render && *v.render == entry.first; });
  });
  failed_.clear();  // every publication retries files that failed (a relink may have fixed them)
  rate_ = timeline.rate;
  // Lists every processed voice, however far from the position. Parts of one split clip can add
  // the same key more than once.
  std::vector<RenderKey> keys;
  for (const MixVoice& v : voices_) {
    if (v.render) keys.push_back(*v.render);
  }
  ahead_->keep_only(keys);
}

// Call it after mixing, since mix_chunk reads the position that this moves. A scrub advances too,
// so its chunks are consecutive sound and not one chunk repeated.
void Mixer::advance() {
  if (!playing_ && scrub_countdown_ > 0) --scrub_countdown_;
  position_ = play_position(position_ + static_cast<std::int64_t>(kChunkFrames));
}

// Runs for each chunk and after each batch, so a key is asked for again until rendered_for has
// moved its result into renders_. At 48 kHz the window reaches 480,000 frames past the position.
void Mixer::render_ahead() {
  const std::int64_t until = position_ + kRenderAheadSeconds * static_cast<std::int64_t>(sr_);
  std::vector<const MixVoice*> soon;
  for (const MixVoice& voice : voices_) {
    if (!voice.render || voice.end <= position_ || voice.start > until || failed_.contains(voice.path))
      continue;
    const bool rendered = std::any_of(renders_.begin(), renders_.end(),
                                      [&](const auto& entry) { return entry.first == *voice.render; });
    if (!rendered) soon.push_back(&voice);
  }
  // The nearest first: it is needed first.
  std::sort(soon.begin(), soon.end(), [](const MixVoice* a, const MixVoice* b) { return a->start < b->start; });
  for (const MixVoice* voice : soon) ahead_->ask(*voice->render);
}

void Mixer::mix_chunk(std::span<float, kChunkSamples> chunk) {
  render_ahead();
  // Voices add to the chunk, and a ring slot still holds the samples of its previous use.
  std::fill(chunk.begin(), chunk.end(), 0.0f);
  const std::int64_t end = position_ + static_cast<std::int64_t>(kChunkFrames);
  for (const MixVoice& voice : voices_) {
    if (!(voice.start < end && voice.end > position_)) continue;
    // The overlap is half-open. With position 2048 and a voice spanning 2500 to 10000, a is 2500
    // and b is 3072: 572 frames, starting at frame 452 of the chunk.
    const std::int64_t a = std::max(voice.start, position_);
    const std::int64_t b = std::min(voice.end, end);
    if (voice.render) {
      mix_rendered(voice, a, b, chunk);
    } else {
      mix_plain(voice, a, b, chunk);
    }
  }
  // Clamping waits until all voices are summed, so voices that cancel each other out aren't
  // distorted on the way.
  for (float& s : chunk) s = std::clamp(s, -1.0f, 1.0f);
}

void Mixer::mix_plain(const MixVoice& voice, std::int64_t a, std::int64_t b,
                      std::span<float> chunk) {
  const auto key = std::make_pair(voice.path, voice.start);
  auto it = decoders_.find(key);
  if (it == decoders_.end()) {
    // Without this set, an unreadable file would be opened and logged again for every chunk, some
    // 47 times a second at 48 kHz.
    if (failed_.contains(voice.path)) return;
    auto opened = dec::AudioDecoder::open(voice.path, sr_);
    if (!opened) {
      log()->warn("audio open failed: {} path={}", opened.error().message(), voice.path.string());
      failed_.insert(voice.path);
      return;
    }
    it = decoders_.emplace(key, std::move(*opened)).first;
  }
  dec::AudioDecoder& decoder = it->second;
  // source_start isn't limited by play_position, so the sum is made in 128 bits.
  const std::int64_t target =
      saturate(static_cast<i128>(voice.source_start) + (static_cast<i128>(a) - voice.start));
  // A failed seek silences the voice for this chunk only; the decoder is kept and tried again on
  // the next.
  if (!decoder.seek(target)) return;
  std::int64_t lead = 0;
  // The decoder may land past the target. If it stands at 10300 for target 10000, the first 300
  // frames stay silent and the remainder is mixed in step.
  if (auto pos = decoder.position(); pos && *pos > target) lead = std::min(b - a, *pos - target);
  const std::int64_t want = (b - a) - lead;
  std::size_t got = 0;
  // A read may return fewer frames than asked for, so it repeats. Zero ends the loop and mixes
  // what was gathered, whereas an error drops this voice's whole chunk.
  while (static_cast<std::int64_t>(got) < want) {
    const std::size_t room = static_cast<std::size_t>(want) - got;
    auto read = decoder.read(std::span<float>(scratch_).subspan(got * 2, room * 2));
    if (!read) return;
    if (*read == 0) break;
    got += *read;
  }
  const bool unity = voice.unity_gain();
  const std::int64_t length = voice.end - voice.start;
  const std::int64_t first = a + lead;
  for (std::size_t k = 0; k < got; ++k) {
    const std::int64_t f = first + static_cast<std::int64_t>(k);
    const float gain = unity ? 1.0f
                             : models::Clip::volume_at(f - voice.start, length, voice.volume,
                                                       voice.fade_in, voice.fade_out);
    const auto at = static_cast<std::size_t>(f - position_) * 2;
    chunk[at] += gain * scratch_[2 * k];
    chunk[at + 1] += gain * scratch_[2 * k + 1];
  }
}

// Looks in renders_ first, then in RenderAhead. The returned pointer is good until a timeline
// drops the key, so callers shouldn't keep it beyond the chunk.
const std::vector<float>* Mixer::rendered_for(const MixVoice& voice) {
  for (const auto& [key, buffer] : renders_) {
    if (key == *voice.render) return buffer.get();
  }
  if (failed_.contains(voice.path)) return nullptr;
  // Rendered ahead: taken from there. One not rendered yet is asked for and
  // left out until it is done, playing or scrubbing: rendered here, it held
  // the mixer, the device ran dry, and the clock, the playhead and the
  // picture stood still (Space right after an edit of the clip waited for
  // it). Its sound joins in step once it is done.
  std::optional<RenderAhead::Rendering> taken = ahead_->take(*voice.render);
  if (!taken && ahead_->renders_ahead()) {
    ahead_->ask(*voice.render);
    return nullptr;
  }
  // Reached with a finished rendering or, when RenderAhead doesn't render ahead, with none; only
  // then does the mixer thread render and wait.
  auto rendered = taken ? std::move(*taken) : render_clip(*voice.render, sr_);
  if (!rendered) {
    log()->warn("audio render failed: {} path={}", rendered.error(), voice.path.string());
    // Failure is recorded by path, so other clips of this file that have no decoder or rendering
    // yet are skipped as well, until the next timeline.
    failed_.insert(voice.path);
    return nullptr;
  }
  ++renders_made_;
  auto buffer = std::make_shared<const std::vector<float>>(std::move(*rendered));
  renders_.emplace_back(*voice.render, buffer);
  return buffer.get();
}

void Mixer::mix_rendered(const MixVoice& voice, std::int64_t a, std::int64_t b,
                         std::span<float> chunk) {
  const std::vector<float>* buffer = rendered_for(voice);
  if (buffer == nullptr) return;
  const auto frames = static_cast<std::int64_t>(buffer->size() / 2);
  const bool unity = voice.unity_gain();
  const std::int64_t length = voice.end - voice.start;
  for (std::int64_t t = a; t < b; ++t) {
    const std::int64_t offset = t - voice.start;
    // A rendering shorter than its clip leaves the tail silent.
    if (offset + voice.render_skip >= frames) break;
    // Gain follows the offset within this part, while samples are read render_skip further on: a
    // part with render_skip 240000 starts at rendered frame 240000 with the gain for offset 0.
    const float gain = unity ? 1.0f
                             : models::Clip::volume_at(offset, length, voice.volume, voice.fade_in,
                                                       voice.fade_out);
    const auto at = static_cast<std::size_t>(t - position_) * 2;
    const auto from = static_cast<std::size_t>(offset + voice.render_skip) * 2;
    chunk[at] += gain * (*buffer)[from];
    chunk[at + 1] += gain * (*buffer)[from + 1];
  }
}

void mixer_run(support::Receiver<MixerCommand> commands, ChunkProducer chunks,
               std::shared_ptr<PlaybackShared> shared, std::uint32_t sample_rate) {
  Mixer mixer(sample_rate);
  std::uint64_t underruns_logged = 0;
  for (;;) {
    if (chunks.consumer_gone()) return;
    // The timeout paces the loop while the ring is full, and lets it notice a dropped consumer
    // when no commands arrive.
    if (auto first = commands.recv_for(std::chrono::milliseconds(4))) {
      std::vector<MixerCommand> batch;
      batch.push_back(std::move(*first));
      while (auto more = commands.try_recv()) batch.push_back(std::move(*more));
      // Draining the queue first means a burst of scrubs mixes only the last position.
      mixer.apply_batch(std::move(batch));
    } else if (commands.disconnected()) {
      return;
    }
    if (!mixer.active()) continue;
    // Commands are checked before each chunk, so a new one waits for one chunk at most and not for
    // the ring to fill.
    while (!commands.ready() && mixer.active() && !chunks.full()) {
      if (chunks.consumer_gone()) return;
      AudioChunk& slot = chunks.slot();
      mixer.mix_chunk(slot.samples);
      // The session has to be set before publish, after which the slot belongs to the consumer.
      slot.session = mixer.session();
      chunks.publish();
      mixer.advance();
    }
    const std::uint64_t underruns = shared->underruns.load(std::memory_order_acquire);
    // Logs only when the count has grown, so several underruns between two passes make one line.
    if (underruns > underruns_logged) {
      log()->debug("audio underruns (device starved) underruns={}", underruns);
      underruns_logged = underruns;
    }
  }
}

}  // namespace tarvane::workers::audio
