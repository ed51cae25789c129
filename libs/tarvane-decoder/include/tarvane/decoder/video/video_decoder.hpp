#pragma once
// Decodes the pictures of one file's video stream at requested presentation
// timestamps, seeking only when it must.
//
// Sequential requests decode forward while the last handed-out picture lies in
// the target's group of pictures or at most four pictures before its keyframe;
// a jump backwards, a repeated target or a jump further past a later keyframe
// seeks to the last keyframe at or before the target.
// Pictures come out as shown: a stream whose display matrix turns or mirrors
// it is decoded upright, and `width` and `height` are the shown size.
// A decoder serves one thread at a time and holds no locks.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/decoder/video/hw_accel.hpp"
#include "tarvane/decoder/video/keyframe_index.hpp"
#include "tarvane/decoder/video/video_frame.hpp"

namespace tarvane::decoder::video {

// The frame threads a picture of width × height needs to be decoded at
// twice its rate on a modest core with a seek's worth to spare: two up to
// 1280 × 720, four up to 1920 × 1080, eight up to 4096 × 2160, twelve above;
// never more than one more than the machine has cores. Each thread holds
// pictures of its own (about 7 MB at 1080p, 25 MB at 4K), so a count that
// followed the cores held gigabytes on a large machine for no gain.
[[nodiscard]] int frame_threads_for(std::uint32_t width, std::uint32_t height);
// As frame_threads_for, but up to twice the machine's cores: playback leaves
// out the pictures no tick shows (most of a 60 fps source on a 24 fps
// timeline, and every one no other refers to while the player is behind),
// and a frame thread handed one of those has nothing to decode, so one more
// than the cores left them idle while the player waited for its picture, and
// beside other busy programs the decoder got a smaller share of them.
[[nodiscard]] int playback_frame_threads_for(std::uint32_t width, std::uint32_t height);

// The frame threads of an export's decoder: one for H.264 at up to 30
// pictures a second, which one core decodes at least twice as fast as the
// H.264 encoder takes pictures on four, even at 4K, so a second thread only
// costs CPU (decoding a 1080p or 4K H.264 file on two threads takes 6 to 10 %
// more than on one) and memory (about 20 MB of a 1080p export's peak); two
// for a heavier or faster stream (10-bit HEVC at 60 pictures a second on one
// thread held the whole export back).
[[nodiscard]] int export_frame_threads_for(bool h264, double pictures_per_second);

class VideoDecoder {
 public:
  // `threads` asking for playback_frame_threads_for the stream's picture size.
  static constexpr int kThreadsForPlayback = -1;
  // `threads` asking for export_frame_threads_for the stream.
  static constexpr int kThreadsForExport = -2;

  // Opens the best video stream of `path` and its decoder, and builds the
  // file's keyframe index (or takes it from `index_cache` when given).
  // Errors: Open, Unsupported "no video stream found", "zero video
  // dimensions", "path is not valid UTF-8", HardwareUnavailable for a named
  // backend that cannot be created, and the keyframe index's errors.
  // A software decoder decodes on `threads` frame threads (0: one more than
  // the machine has cores; kThreadsForPlayback: playback_frame_threads_for
  // the stream's picture size; kThreadsForExport: export_frame_threads_for
  // the stream); each of them holds pictures of its own.
  [[nodiscard]] static std::expected<VideoDecoder, DecoderError> open(
      const std::filesystem::path& path, HwAccel accel, KeyframeIndexCache* index_cache = nullptr,
      int threads = 0);

  // Opens `path` as `open` does, decoding it on `previous`'s codec (its
  // threads and their buffers) when the two streams are alike: the same
  // codec, picture size and format, time base and codec setup (extradata),
  // asked for with the same `threads`.
  // The codec is then flushed, as a seek flushes it, and the next picture
  // comes from a keyframe of `path`. Otherwise `previous` is closed before a
  // codec of its own is opened. Either way `previous` is used up.
  [[nodiscard]] static std::expected<VideoDecoder, DecoderError> open_after(
      VideoDecoder previous, const std::filesystem::path& path, HwAccel accel,
      KeyframeIndexCache* index_cache = nullptr, int threads = 0);

  VideoDecoder(VideoDecoder&&) noexcept;
  VideoDecoder& operator=(VideoDecoder&&) noexcept;
  ~VideoDecoder();

  // The picture due at `target` (stream time base): the last whose
  // timestamp is at or before it (`KeyframeIndex::picture_due_at`), so a
  // stream of variable frame rate shows each picture until the next one is
  // due; none when the stream has no picture there. A target before the first
  // keyframe fails with Unsupported "target is before the first keyframe",
  // except between the stream's start time and its first keyframe, which gives
  // the first picture. The decoder stays usable after any error. The planes
  // of `spent`, a picture handed out before and done with, take the picture
  // where they have room, instead of memory taken afresh.
  [[nodiscard]] std::expected<std::optional<VideoFrame>, DecoderError> decode_at(
      std::int64_t target, VideoFrame spent = {});

  // Whether the decoder keeps the codec's picture that the last `decode_at`
  // handed out (one more of the codec's pictures held), so that
  // `last_picture` gives it again without decoding; off by default. Turning
  // it off lets go of the picture kept.
  void keep_last_picture(bool keep);
  // The picture the last `decode_at` handed out, again, written into the
  // planes of `spent` where they have room; none when none is kept (keeping
  // was off, or the last call failed or found nothing).
  [[nodiscard]] std::expected<std::optional<VideoFrame>, DecoderError> last_picture(VideoFrame spent = {}) const;

  // The timestamp of the last picture handed out since the decoder last
  // sought; none before that.
  [[nodiscard]] std::optional<std::int64_t> position() const;

  // Where the targets asked for stop, as at the end of a clip that nothing
  // continues: no target past `end` (stream time base) will be asked for.
  // The decoder then sends its codec no packet that only pictures after the
  // first one at or past `end` need, and drains the codec for the last
  // pictures instead, so its frame threads decode nothing that would be
  // thrown away. Every picture is the same as without an end. A target past
  // `end` clears it, and that call and later ones decode on as without one
  // (after a seek when the codec was drained). None, the default: targets
  // may be asked for on and on, as in playback.
  void set_end(std::optional<std::int64_t> end);

  // The targets expected after the next one, as playback asks for them
  // (stream time base, in any order; those not after the next target are
  // ignored). A picture due at neither the next target nor any of these,
  // and that no other picture refers to, is not decoded, as the
  // pictures before a target are not: at twice the speed most of a clip's
  // pictures are never shown. A later target whose picture was left out so
  // (one not among these) is decoded again from its keyframe, so every
  // picture is still the one asked for, except while the caller is behind
  // (`set_behind`): it takes the next picture instead. Pictures after the
  // last of these are decoded. Empty, the default: every picture after the
  // target is decoded.
  void set_upcoming(std::span<const std::int64_t> targets);

  // Whether the caller is behind: playback that could not keep up and
  // skipped pictures. While it is, the codec leaves out every picture that
  // no other refers to, the one due at the target included, and a target
  // whose own picture was left out so is answered by the next picture
  // decoded (the next one another refers to, at most a few pictures' time
  // later; its own timestamp says which it is). A decoder that has to
  // decode every reference picture up to the target does about half the
  // work and catches up, where one that decoded every picture fell further
  // behind with every target. Pictures left out while behind are not
  // decoded again when the caller no longer is: a target among them is
  // answered by the next picture, as while behind. The picture at `set_end`
  // is never left out, so that it answers the targets given up on before
  // it. Off by default.
  void set_behind(bool behind);
  [[nodiscard]] bool behind() const;

  // The size pictures of a layout frames do not take as they are (10-bit,
  // 4:2:2, ...) come out at: a caller that scales every picture to one size,
  // as the preview does, has them converted and scaled down in one pass
  // instead of converted at their full size first. `width` × `height` is the
  // shown (upright) size, both even; 0 × 0, the default, and a size other
  // than smaller on both sides: their own size. Pictures of the layouts
  // frames take keep their size.
  void set_converted_size(std::uint32_t width, std::uint32_t height);

  // Whether a decoder whose last picture was at `from` reaches `target` by
  // decoding on, without a seek: `target` lies after `from`, and `from` in
  // `target`'s group of pictures or at most its reach (`set_reach`) before
  // its keyframe.
  [[nodiscard]] bool decodes_on_to(std::int64_t from, std::int64_t target) const;

  // How far before a target's keyframe the last picture may lie for the
  // target to be decoded on to rather than sought (stream time base): the
  // source time a caller may pass over from one target to the next, as a
  // player that skipped a tick does. A seek there throws away the pictures
  // in flight in the frame threads, the keyframe's among them. Never less
  // than four pictures' time, the default.
  void set_reach(std::int64_t reach);

  // The packets sent to the codec since the decoder was opened: what it had
  // to decode.
  [[nodiscard]] std::uint64_t packets_sent() const;

  // Timeline ticks at `rate_num`/`rate_den` per second to a `decode_at` target.
  [[nodiscard]] std::int64_t ticks_to_stream_ts(std::int64_t ticks, std::int32_t rate_num,
                                                std::int32_t rate_den) const;

  [[nodiscard]] Rational time_base() const;
  [[nodiscard]] Rational frame_rate() const;
  [[nodiscard]] std::uint32_t width() const;
  [[nodiscard]] std::uint32_t height() const;
  // The range and matrix of the pictures it hands out (each picture says its own).
  [[nodiscard]] bool full_range() const;
  [[nodiscard]] YuvMatrix matrix() const;
  [[nodiscard]] FrameLayout native_layout() const;
  [[nodiscard]] HwAccel hw_accel() const;
  [[nodiscard]] const KeyframeIndex& keyframe_index() const;

 private:
  struct State;
  explicit VideoDecoder(std::unique_ptr<State> state);
  [[nodiscard]] static std::expected<VideoDecoder, DecoderError> open_with(
      const std::filesystem::path& path, HwAccel accel, KeyframeIndexCache* index_cache,
      int threads, std::unique_ptr<State> previous);
  std::unique_ptr<State> state_;
};

}  // namespace tarvane::decoder::video
