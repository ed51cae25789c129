#pragma once
// The open decoding resources of one engine (or one export job), kept across
// frames: the video decoder of every clip that has been shown, the keyframe
// index of every video file that has been decoded, and the decoded picture of
// every still image. Opening a file, building its keyframe index and setting up
// a decoder are far too slow to repeat per frame, and a decoder that stays open
// decodes forward from where it stopped.
//
// The pool decides nothing about which frame to show: callers take the
// decoder and do the time mapping, seeking and decoding themselves.
//
// What stays open follows what is shown, not the size of the project. Callers
// begin each tick with the clips it shows (`begin_tick`); a decoder or still
// the tick does not show is idle, and of the idle ones only the `idle_limit`
// used most recently stay open: the rest close before the tick opens anything.
// A software decoder holds its frame threads' pictures, about 16 MiB at
// 640x360 and 80 MiB at 1080p, so one per clip ran to gigabytes on long
// projects. The editor keeps kIdleDecoders = 4 idle ones: stepping back over a
// cut or between a few neighbouring clips reuses them without reopening a
// file, and four 1080p decoders stay near 300 MiB. An export keeps none: it
// moves forward only, so a clip it has stopped showing is never asked for again.
// Keyframe indexes (a few bytes a keyframe) stay until `clear`.
//
// An idle decoder beyond the limit is not closed while a clip of the tick
// still has none: that clip takes it over instead of opening one. One of the
// same file first (of those, the one whose last picture lies closest before
// the clip's first target, which it then decodes on to without seeking, as a
// long clip would), else one of another file, whose codec goes on with the new
// file when the two streams are alike (`VideoDecoder::open_after`). So a cut
// costs a seek, not a new file, a new codec and its threads; a project of many
// short clips decodes on a few codecs, as one long file would. Idle decoders
// nobody took close once every clip of the tick has its decoder.
//
// The editing engine's pool shares its keyframe indexes with the engine
// (`sharing_indexes`), which builds the index of every video file of a
// project on a thread of its own as soon as the project opens or the file is
// imported, so that the first seek into a file finds it built. Such a cache
// outlives `clear`: its entries are keyed by the file's version.
//
// One thread, one call at a time; no locks. The shared values (keyframe
// indexes, image pixels) are immutable and reference-counted, so layers built
// from them may outlive the call, or the pool.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tarvane/decoder/video/hw_accel.hpp"
#include "tarvane/decoder/video/keyframe_index.hpp"
#include "tarvane/decoder/video/video_decoder.hpp"
#include "tarvane/engine/engine_error.hpp"
#include "tarvane/models/ids.hpp"
#include "tarvane/models/rational_time.hpp"

namespace tarvane::engine {

using decoder::video::HwAccel;
using decoder::video::KeyframeIndex;
using decoder::video::VideoDecoder;

// The stream timestamp of the picture a clip is first shown at, chosen from
// its file's keyframe index as the preview and the export choose it
// (picture_target); none when the clip shows none there.
using FirstPicture = std::function<std::optional<std::int64_t>(const KeyframeIndex&)>;

// The last picture a clip's decoder handed out, and the target it was the
// answer for: it is also the answer for every later target up to its own
// timestamp, since no picture lies between the two.
struct HeldPicture {
  std::int64_t target = 0;
  std::optional<decoder::video::VideoFrame> frame;  // absent: nothing held here
  // The clip's decoder keeps it instead (`VideoDecoder::last_picture`): its
  // timestamp.
  std::optional<std::int64_t> kept;
  // Given while the decoder was behind, for a target before its own time.
  bool early = false;
};

// A clip's decoder, lent to the caller until its next call into the pool, and
// the keyframe index of the file it reads.
struct DecoderLease {
  VideoDecoder& decoder;
  std::shared_ptr<const KeyframeIndex> index;
  HeldPicture& held;
  // The timestamp of the picture the preview last showed of the clip,
  // decoded or taken from the frame cache; none before its first. A picture
  // from the cache leaves the decoder where it was, so this may lie past
  // the decoder's position.
  std::optional<std::int64_t>& shown;
  std::uint64_t& decoded;

  // `VideoDecoder::decode_at` (the picture due at `target`) without a copy,
  // except that a target the held
  // picture answers (a transition's held edge, a freeze, a slowed clip asking
  // for the same picture again) is served from it instead of seeking and
  // decoding again. The result is the held picture itself (null when the
  // decoder has none), valid until the next call on this clip's decoder.
  // A picture given for a target before its own time by a decoder that was
  // behind (`VideoDecoder::set_behind`) answers the targets up to its own
  // time again only while the decoder is behind: otherwise the exact one is
  // decoded.
  [[nodiscard]] std::expected<const decoder::video::VideoFrame*, decoder::DecoderError> held_picture_at(
      std::int64_t target);

  // The same picture as a frame of the caller's own, for one that keeps it
  // past the decoder's next picture (an export): decoded into the planes of
  // `spent` where they have room, and copied there again for a target the
  // last one answers, from the picture the decoder keeps. None when the
  // decoder has none.
  [[nodiscard]] std::expected<std::optional<decoder::video::VideoFrame>, decoder::DecoderError> picture_at(
      std::int64_t target, decoder::video::VideoFrame spent);
};

// A decoded still: RGBA8, straight alpha, rows top first, width × 4 bytes a row.
struct ImageHandle {
  std::shared_ptr<const std::vector<std::uint8_t>> pixels;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class DecoderPool {
 public:
  // The largest side of a decoded still; larger pictures are scaled down to
  // fit 4096 × 4096 with their aspect kept.
  static constexpr std::uint32_t kMaxImageSide = 4096;

  // Idle decoders (and stills) the editor's pool keeps; see above.
  static constexpr std::size_t kIdleDecoders = 4;

  // An empty pool that decodes in software (the editing engine's choice).
  DecoderPool();
  // An empty pool that opens every decoder with `hwaccel` (an export job uses
  // Auto) on `threads` frame threads (0: one more than the machine has cores)
  // and keeps at most `idle_limit` decoders the previous tick did not use.
  [[nodiscard]] static DecoderPool with_hwaccel(HwAccel hwaccel,
                                                std::size_t idle_limit = kIdleDecoders,
                                                int threads = 0);
  // The editing engine's pool (software, kIdleDecoders, frame threads as the
  // picture size needs in playback: decoder::video::playback_frame_threads_for),
  // whose keyframe indexes come from `indexes`, kept by its owner across `clear`.
  [[nodiscard]] static DecoderPool sharing_indexes(std::shared_ptr<decoder::video::KeyframeIndexCache> indexes);

  DecoderPool(DecoderPool&&) noexcept;
  DecoderPool& operator=(DecoderPool&&) noexcept;
  ~DecoderPool();

  // The clip's open decoder and its file's keyframe index. `path` is the
  // media's path as the project holds it now.
  //
  // The keyframe index is kept per file version (path, size, modification
  // time) and shared by every decoder of that file; it is built on first use.
  // The clip's decoder is reopened when the path differs (compared component
  // by component) or the file at it has changed since the decoder was opened,
  // so after a relink the old file's decoder and index are never used for the
  // new one. Two clips of one file get two decoders, each keeping its own
  // position.
  //
  // Errors are the decoder's, as EngineError::Decoder; nothing failed is
  // stored, the clip's previous entry stays as it was, and the next request
  // tries again.
  //
  // `first`, when given, is the picture the caller decodes first: a clip
  // without a decoder then takes over the idle decoder of the same file that
  // decodes on to it soonest.
  [[nodiscard]] EngineResult<DecoderLease> get_or_open(models::ClipId clip, models::MediaId media,
                                                       const std::filesystem::path& path,
                                                       const FirstPicture& first = {});

  // The picture of an image media, decoded once per media and file version
  // (path, size, modification time; fitted into 4096 × 4096, never enlarged)
  // and then shared: a still rewritten in place, or put back as another
  // picture, is decoded again. A failure (EngineError::Decoder, also a file
  // that is not there) leaves any previous entry in place.
  [[nodiscard]] EngineResult<ImageHandle> open_image(models::MediaId media, const std::filesystem::path& path);

  // Opens the decoder of `clip` on a thread of its own, with the picture
  // `first` chooses (the one the clip is first shown at) decoded, unless
  // the clip has a decoder, one is being opened for it, or kOpeningAhead
  // are being opened already: in playback a clip that starts soon is then
  // ready when it is first shown, instead of that frame waiting for the
  // file's opening and the decoding of its first picture (0.3 s for a 4K
  // clip on four cores). The clip's next get_or_open takes it, waiting for
  // it if it is still being opened; a failure there opens it as before.
  // Decoders opened ahead count as open only once taken; one not taken
  // within kOpenedAheadTicks ticks closes (playback stopped before it).
  static constexpr std::size_t kOpeningAhead = 2;
  static constexpr std::uint64_t kOpenedAheadTicks = 96;
  // `first` runs on that thread: it owns what it reads.
  void open_ahead(models::ClipId clip, const std::filesystem::path& path, FirstPicture first);

  // Begins another tick, which shows the decoders of `clips` (video clips) and
  // the stills of `media`: the others are idle, and they are closed down to
  // the pool's idle limit, least recently used first (held values live on
  // with their other holders), except that while some of `clips` have no
  // decoder yet, the idle ones beyond the limit wait for them to take them
  // over (see above). Naming more than the tick shows only keeps those open.
  void begin_tick(std::span<const models::ClipId> clips, std::span<const models::MediaId> media);

  // Closes every decoder and releases every index and picture (held values
  // live on with their other holders; a shared index cache keeps its own).
  // Called whenever the project is replaced.
  void clear();

  // Whether `clip` has a decoder of its own.
  [[nodiscard]] bool has_decoder(models::ClipId clip) const { return decoders_.contains(clip); }

  // An export's crossfade between two clips of one file, the second taking
  // up where the first leaves off (a clip cut in two): the first clip's
  // decoder has decoded on past the first clip's last picture to the second
  // clip's first one, and goes on as the second clip's (`to`, which has none).
  // `ahead` are the first clip's pictures still to be shown, in order, each
  // with the target it answers (`from` shows them from here on, with
  // `picture_ahead`): the file is read once, not once a side, and the second
  // side's first picture is not decoded again from its keyframe.
  void hand_over(models::ClipId from, models::ClipId to,
                 std::vector<std::pair<std::int64_t, decoder::video::VideoFrame>> ahead);
  // The keyframe index of a clip whose pictures come from `hand_over`'s,
  // while the file at `path` is the version they were decoded from; null
  // otherwise (they are then let go).
  [[nodiscard]] const KeyframeIndex* ahead_index(models::ClipId clip, const std::filesystem::path& path);
  // The clip's picture for `target`, of those `hand_over` kept: the last one
  // is copied (into a spent picture's planes), so that it answers its target
  // again, the others are taken. None when no kept picture answers `target`
  // (the clip then has its own decoder again, through `get_or_open`).
  [[nodiscard]] std::optional<decoder::video::VideoFrame> picture_ahead(models::ClipId clip, std::int64_t target);

  // Pictures drawn and done with: the buffers of their planes take the next
  // pictures scaled for the preview, instead of memory taken afresh, whose
  // pages cost more to fault in than the pictures cost to write. The pool
  // keeps the last kSpentPictures given; `take_spent` gives one back, or an
  // empty picture.
  static constexpr std::size_t kSpentPictures = 4;
  void keep_spent(decoder::video::VideoFrame picture);
  [[nodiscard]] decoder::video::VideoFrame take_spent();

  [[nodiscard]] HwAccel hwaccel() const { return hwaccel_; }
  [[nodiscard]] std::size_t decoder_count() const { return decoders_.size() + spare_.size(); }
  [[nodiscard]] std::size_t image_count() const { return images_.size(); }
  [[nodiscard]] std::size_t index_count() const { return indexes_.size(); }
  // Pictures the pool's decoders have decoded (held pictures served again do not count).
  [[nodiscard]] std::uint64_t pictures_decoded() const { return decoded_; }

 private:
  DecoderPool(HwAccel hwaccel, std::size_t idle_limit, int threads);

  // When an entry was last used: the tick, and a count of uses across the
  // pool that orders entries of the same tick.
  struct LastUse {
    std::uint64_t tick = 0;
    std::uint64_t use = 0;
  };

  struct DecoderEntry {
    std::unique_ptr<VideoDecoder> decoder;
    decoder::video::FileKey file;  // the file version the decoder was opened on
    std::shared_ptr<const KeyframeIndex> index;
    HeldPicture held;
    LastUse used;
    std::optional<std::int64_t> shown;  // DecoderLease::shown
  };
  struct IndexEntry {
    decoder::video::FileKey file;
    std::shared_ptr<const KeyframeIndex> index;
  };
  struct ImageEntry {
    decoder::video::FileKey file;
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    LastUse used;
  };

  [[nodiscard]] LastUse use_now() { return {tick_, ++uses_}; }
  // The idle decoder a clip of `file` that first decodes `target` takes
  // over, out of `spare_`; none when there is none.
  std::optional<DecoderEntry> take_spare(const decoder::video::FileKey& file, std::optional<std::int64_t> target);
  // `clip` has its decoder: once no clip of the tick waits, the spares close.
  void served(models::ClipId clip);

  // A decoder opened ahead for the clip (waited for), when it was opened on
  // `file` as it is now.
  struct Opened {
    std::unique_ptr<VideoDecoder> decoder;
    decoder::video::FileKey file;
    HeldPicture held;
  };
  std::optional<Opened> take_opened(models::ClipId clip, const decoder::video::FileKey& file);

  std::unordered_map<models::ClipId, DecoderEntry> decoders_;
  // Idle decoders beyond the limit, kept for `waiting_` to take over.
  std::vector<DecoderEntry> spare_;
  // Decoders being opened ahead, and the tick that asked for each.
  struct Opening {
    models::ClipId clip;
    std::uint64_t tick = 0;
    std::future<std::optional<Opened>> result;
  };
  std::vector<Opening> opening_;
  // Clips of the tick that had no decoder when it began and have not asked yet.
  std::vector<models::ClipId> waiting_;
  // One per media: the index of the file version it was last asked for.
  std::unordered_map<models::MediaId, IndexEntry> indexes_;
  std::unordered_map<models::MediaId, ImageEntry> images_;
  std::vector<decoder::video::VideoFrame> spent_;
  // What `hand_over` kept for a clip.
  struct Ahead {
    decoder::video::FileKey file;
    std::shared_ptr<const KeyframeIndex> index;
    std::vector<std::pair<std::int64_t, decoder::video::VideoFrame>> pictures;
  };
  std::unordered_map<models::ClipId, Ahead> ahead_;
  // Builds each file version's index once and hands the same one to the
  // decoders opened on it.
  std::shared_ptr<decoder::video::KeyframeIndexCache> index_cache_;
  // The cache is its owner's, kept across `clear`.
  bool shared_indexes_ = false;
  HwAccel hwaccel_ = HwAccel::Software;
  std::size_t idle_limit_ = kIdleDecoders;
  int threads_ = 0;
  std::uint64_t tick_ = 0;
  std::uint64_t uses_ = 0;
  std::uint64_t decoded_ = 0;
};

}  // namespace tarvane::engine
