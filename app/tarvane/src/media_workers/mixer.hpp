#pragma once
// The audio mixer ("tarvane-audio-mixer"): turns the audible clips into the
// stereo stream the output device plays, 1,024 frames at a time.
//
// Plain clips are streamed from their files through one decoder per clip;
// clips that change speed, play reversed, follow a speed ramp or reduce
// noise are rendered whole once per RenderKey and mixed from memory. Those
// under the position or starting within kRenderAheadSeconds of it are
// rendered ahead on a thread of their own (RenderAhead), playing or stopped;
// one not rendered yet is left out until it is. Volume and fades are applied
// while mixing; the sum is clamped to -1..1.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "media_workers/chunk_ring.hpp"
#include "media_workers/mixer_command.hpp"
#include "media_workers/playback.hpp"
#include "tarvane/decoder/audio/audio_decoder.hpp"
#include "tarvane/support/channel.hpp"

namespace tarvane::workers::audio {

// c ticks at num/den converted to frames at sr: c × den × sr / num in 128-bit
// arithmetic, truncated and saturated to 64 bits; 0 for a rate that is not
// positive or sr 0.
[[nodiscard]] std::int64_t to_samples(std::int64_t count, std::int64_t num, std::int64_t den,
                                      std::uint32_t sr);

// What a processed clip is rendered from. Moving a clip or changing its
// volume keeps the key, so the rendering is reused.
struct RenderKey {
  std::filesystem::path path;
  std::int64_t source_start = 0;   // frames at sr
  std::int64_t source_length = 0;  // frames at sr
  std::int64_t timeline_length = 0;
  std::optional<models::Param> speed_curve;
  std::int64_t speed_curve_span = models::kThousandths;
  std::uint32_t pitch_bits = 0;  // the pitch factor compared bit for bit
  bool needs_stretch = false;
  bool reversed = false;
  bool denoise = false;
  friend bool operator==(const RenderKey&, const RenderKey&) = default;
};

// A clip in frames at the device rate.
struct MixVoice {
  std::filesystem::path path;
  std::int64_t start = 0;
  std::int64_t end = 0;
  std::int64_t source_start = 0;
  std::int64_t fade_in = 0;
  std::int64_t fade_out = 0;
  models::Param volume = models::Param::constant(1.0f);  // keyframe times in frames
  std::optional<RenderKey> render;
  // Where the voice's start lies in its rendering: past 0 for a part of a
  // split clip that plays the whole's.
  std::int64_t render_skip = 0;
  float pitch_factor = 1.0f;

  [[nodiscard]] bool unity_gain() const;
};

[[nodiscard]] MixVoice make_voice(const AudioClipSpec& spec, TickRate rate, std::uint32_t sr);

// A rendered processed clip: interleaved stereo covering its timeline length.
using RenderedBuffer = std::shared_ptr<const std::vector<float>>;
[[nodiscard]] std::expected<std::vector<float>, std::string> render_clip(const RenderKey& key,
                                                                         std::uint32_t sr);

class RenderAhead;

// The mixer's state, driven by mixer_run; tests drive it directly.
class Mixer {
 public:
  // How far ahead of the play position processed clips are rendered.
  static constexpr std::int64_t kRenderAheadSeconds = 10;

  explicit Mixer(std::uint32_t sample_rate);
  Mixer(Mixer&&) noexcept;
  Mixer& operator=(Mixer&&) noexcept;
  ~Mixer();

  // Applies one command (a timeline is applied at once).
  void apply(MixerCommand command);
  // Applies a batch: play, stop and scrub in order, the last timeline after them.
  void apply_batch(std::vector<MixerCommand> commands);

  // Mixes frames [position, position + 1,024) into `chunk` (overwritten,
  // clamped to -1..1).
  void mix_chunk(std::span<float, kChunkSamples> chunk);

  // True while there is something to render (playing, or scrub chunks left).
  [[nodiscard]] bool active() const { return playing_ || scrub_countdown_ > 0; }
  // After a chunk was sent: count down a scrub and advance the position.
  void advance();

  [[nodiscard]] std::int64_t position() const { return position_; }
  [[nodiscard]] std::uint64_t session() const { return session_; }
  [[nodiscard]] bool playing() const { return playing_; }
  [[nodiscard]] const std::vector<MixVoice>& voices() const { return voices_; }
  [[nodiscard]] std::size_t rendered_count() const { return renders_.size(); }
  [[nodiscard]] std::uint64_t renders_made() const { return renders_made_; }
  // Renderings made ahead of the play position, on their own thread.
  [[nodiscard]] std::uint64_t renders_made_ahead() const;

 private:
  void apply_timeline(command::Timeline timeline);
  void mix_plain(const MixVoice& voice, std::int64_t a, std::int64_t b, std::span<float> chunk);
  void mix_rendered(const MixVoice& voice, std::int64_t a, std::int64_t b, std::span<float> chunk);
  const std::vector<float>* rendered_for(const MixVoice& voice);
  // Asks for the renderings of the processed clips under the position and
  // of those that start soon.
  void render_ahead();

  std::uint32_t sr_;
  std::vector<MixVoice> voices_;
  TickRate rate_;
  std::int64_t position_ = 0;
  std::uint64_t session_ = 0;
  bool playing_ = false;
  int scrub_countdown_ = 0;
  std::map<std::pair<std::filesystem::path, std::int64_t>, decoder::audio::AudioDecoder> decoders_;
  std::vector<std::pair<RenderKey, RenderedBuffer>> renders_;
  std::set<std::filesystem::path> failed_;
  std::vector<float> scratch_;
  std::uint64_t renders_made_ = 0;
  std::unique_ptr<RenderAhead> ahead_;
};

// The thread body: returns when the command channel is disconnected or the
// chunk consumer is gone.
void mixer_run(support::Receiver<MixerCommand> commands, ChunkProducer chunks,
               std::shared_ptr<PlaybackShared> shared, std::uint32_t sample_rate);

}  // namespace tarvane::workers::audio
