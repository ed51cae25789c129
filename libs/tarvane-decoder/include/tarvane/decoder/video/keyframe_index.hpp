#pragma once
// The presentation timestamps of every keyframe of a file's video stream, and
// the conversion of timeline ticks into stream timestamps.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "tarvane/decoder/decoder_error.hpp"
#include "tarvane/probe/media_info.hpp"

namespace tarvane::decoder::video {

using probe::Rational;

struct KeyframeIndex {
  // Strictly ascending, never empty.
  std::vector<std::int64_t> keyframes;
  // The video stream's time base.
  Rational time_base;
  // The stream timestamp of tick 0: the stream's start time (0 when the
  // container gives none). Files such as MPEG-TS start well above 0, and tick 0
  // must still mean their first picture.
  std::int64_t start = 0;
  // The latest timestamp of any picture of the stream (key or not): a target
  // past it has no picture, however far the decoder reads. None when no
  // packet carried a timestamp.
  std::optional<std::int64_t> last_picture;
  // The timestamp of every picture of the stream, ascending, each once.
  std::vector<std::int64_t> pictures;
  // How long the last picture is shown (its packet's duration); 0 when the
  // file does not say.
  std::int64_t last_picture_duration = 0;
  // Where the file's sound ends, in the stream's time base; none without
  // sound. A camera's sound mostly runs a little past its last picture (to
  // the end of its last AAC frame), and the file's length, which a clip
  // placed whole takes, is its sound's: the last picture is shown until then.
  std::optional<std::int64_t> sound_end;

  // `start` + ticks × den × tb_den ÷ (num × tb_num), truncated toward zero and
  // saturated to the 64-bit range; `start` when a rate or time-base part is not
  // positive. Negative ticks give timestamps before `start`.
  [[nodiscard]] std::int64_t ticks_to_stream_ts(std::int64_t ticks, std::int32_t rate_num,
                                                std::int32_t rate_den) const;

  // The last keyframe at or before `ts`, none when `ts` precedes the first.
  [[nodiscard]] std::optional<std::int64_t> keyframe_at_or_before(std::int64_t ts) const;

  // The timestamp of the picture due at `ts`: the last one at or before it,
  // as a stream of variable frame rate shows its pictures. Timestamps in a
  // fine time base (a unit at most an eighth of the average picture) are
  // rounded by the muxer, so a picture up to one unit after `ts` counts as
  // due. `ts` itself before the first picture, or without a picture list.
  [[nodiscard]] std::int64_t picture_due_at(std::int64_t ts) const;

  // Whether `ts` lies past the stream's last picture and the time it is
  // shown, and past the file's sound.
  [[nodiscard]] bool ends_before(std::int64_t ts) const;
};

// Free form of `KeyframeIndex::ticks_to_stream_ts`.
[[nodiscard]] std::int64_t ticks_to_stream_ts(const KeyframeIndex& index, std::int64_t ticks,
                                              std::int32_t rate_num, std::int32_t rate_den);

// Reads every packet of the best video stream (demuxing only, no decoding).
// Keyframes without a pts fall back to their dts (WARN "some keyframes lacked
// PTS; fell back to DTS"); logs DEBUG "built keyframe index".
[[nodiscard]] std::expected<KeyframeIndex, DecoderError> build_keyframe_index(
    const std::filesystem::path& path);

// Identifies one version of a file: a relinked or rewritten file at the same
// path gets a different key.
struct FileKey {
  std::filesystem::path path;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type mtime;
  friend bool operator==(const FileKey&, const FileKey&) = default;
};

// The key of the file as it is now; Open (ENOENT) when its metadata cannot be read.
[[nodiscard]] std::expected<FileKey, DecoderError> file_key_of(const std::filesystem::path& path);

// Keyframe indexes kept per file so that several decoders of one file share one
// build. An entry is used only while the file's path, size and modification
// time are unchanged, so the index of a replaced file never steers seeks in
// the new one. Safe to use from several threads: a file asked for while
// another thread builds its index waits for that build instead of reading
// the file again.
class KeyframeIndexCache {
 public:
  [[nodiscard]] std::expected<std::shared_ptr<const KeyframeIndex>, DecoderError> get(
      const std::filesystem::path& path);
  // Forgets the entry of a path (for example when its media is removed).
  void forget(const std::filesystem::path& path);

 private:
  struct Entry {
    FileKey key;
    std::shared_ptr<const KeyframeIndex> index;
  };
  std::mutex mutex_;
  std::condition_variable built_;
  std::map<std::filesystem::path, Entry> entries_;
  // Paths whose index a thread is building now.
  std::set<std::filesystem::path> building_;
};

}  // namespace tarvane::decoder::video
