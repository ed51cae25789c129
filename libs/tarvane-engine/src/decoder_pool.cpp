#include "decoder_pool.hpp"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "frame_buffers.hpp"
#include "tarvane/decoder/video/thumbnail.hpp"

namespace tarvane::engine {

namespace video = decoder::video;

namespace {

// Marks the entries of `shown` as used in `tick`, then erases the entries
// `tick` does not use, beyond the `keep` of them used most recently, each
// handed to `closing` first.
template <class Map, class Key, class Closing>
void close_idle(Map& map, std::span<const Key> shown, std::uint64_t tick, std::size_t keep, Closing closing) {
  for (const Key& key : shown) {
    if (auto it = map.find(key); it != map.end()) it->second.used.tick = tick;
  }
  std::vector<typename Map::iterator> idle;
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (it->second.used.tick < tick) idle.push_back(it);
  }
  if (idle.size() <= keep) return;
  std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a->second.used.use < b->second.used.use; });
  for (std::size_t i = 0; i + keep < idle.size(); ++i) {
    closing(std::move(idle[i]->second));
    map.erase(idle[i]);
  }
}

}  // namespace

DecoderPool::DecoderPool() : DecoderPool(HwAccel::Software, kIdleDecoders, 0) {}

DecoderPool::DecoderPool(HwAccel hwaccel, std::size_t idle_limit, int threads)
    : index_cache_(std::make_shared<video::KeyframeIndexCache>()),
      hwaccel_(hwaccel),
      idle_limit_(idle_limit),
      threads_(threads) {}

DecoderPool DecoderPool::with_hwaccel(HwAccel hwaccel, std::size_t idle_limit, int threads) {
  return DecoderPool(hwaccel, idle_limit, threads);
}

DecoderPool DecoderPool::sharing_indexes(std::shared_ptr<video::KeyframeIndexCache> indexes) {
  DecoderPool pool(HwAccel::Software, kIdleDecoders, VideoDecoder::kThreadsForPlayback);
  pool.index_cache_ = std::move(indexes);
  pool.shared_indexes_ = true;
  return pool;
}

DecoderPool::DecoderPool(DecoderPool&&) noexcept = default;
DecoderPool& DecoderPool::operator=(DecoderPool&&) noexcept = default;
DecoderPool::~DecoderPool() = default;

EngineResult<DecoderLease> DecoderPool::get_or_open(models::ClipId clip, models::MediaId media,
                                                    const std::filesystem::path& path,
                                                    const FirstPicture& first) {
  // The file as it is now: an index or decoder made from another version of
  // it (a relink, or a file rewritten in place) is never used for this one.
  auto file = video::file_key_of(path);
  if (!file) return std::unexpected(EngineError::decoder(file.error().message()));

  if (!index_cache_) index_cache_ = std::make_shared<video::KeyframeIndexCache>();  // moved-from pool

  // Keyframe index first, so that a file without keyframes fails before a
  // decoder is opened on it.
  std::shared_ptr<const KeyframeIndex> index;
  if (auto it = indexes_.find(media); it != indexes_.end() && it->second.file == *file) {
    index = it->second.index;
  } else {
    auto built = index_cache_->get(path);
    if (!built) return std::unexpected(EngineError::decoder(built.error().message()));
    index = std::move(*built);
    indexes_.insert_or_assign(media, IndexEntry{*file, index});
  }

  const auto existing = decoders_.find(clip);
  if (existing != decoders_.end() && existing->second.file == *file) {
    existing->second.used = use_now();
    return DecoderLease{*existing->second.decoder, existing->second.index, existing->second.held,
                        existing->second.shown, decoded_};
  }

  std::optional<std::int64_t> target;
  if (first) target = first(*index);
  DecoderEntry entry{nullptr, *file, index, {}, use_now()};
  if (auto opened = take_opened(clip, *file)) {
    entry.decoder = std::move(opened->decoder);
    entry.held = std::move(opened->held);
  } else if (auto spare = existing == decoders_.end() ? take_spare(*file, target) : std::nullopt) {
    if (spare->file == *file) {
      // The same file: the decoder and the picture it holds go on as they are.
      entry.decoder = std::move(spare->decoder);
      entry.held = std::move(spare->held);
    } else {
      auto opened = VideoDecoder::open_after(std::move(*spare->decoder), path, hwaccel_,
                                             index_cache_.get(), threads_);
      if (!opened) return std::unexpected(EngineError::decoder(opened.error().message()));
      entry.decoder = std::make_unique<VideoDecoder>(std::move(*opened));
    }
  } else {
    // The decoder takes its index from the same cache, so it reads the one above.
    auto opened = VideoDecoder::open(path, hwaccel_, index_cache_.get(), threads_);
    if (!opened) return std::unexpected(EngineError::decoder(opened.error().message()));
    entry.decoder = std::make_unique<VideoDecoder>(std::move(*opened));
  }
  // Replacing an entry closes its decoder and lets go of its index handle.
  auto [it, inserted] = decoders_.insert_or_assign(clip, std::move(entry));
  (void)inserted;
  served(clip);
  return DecoderLease{*it->second.decoder, it->second.index, it->second.held, it->second.shown,
                      decoded_};
}

std::optional<DecoderPool::DecoderEntry> DecoderPool::take_spare(const video::FileKey& file,
                                                                 std::optional<std::int64_t> target) {
  if (spare_.empty()) return std::nullopt;
  auto chosen = spare_.end();
  for (auto it = spare_.begin(); it != spare_.end(); ++it) {
    if (it->file != file) continue;
    if (chosen == spare_.end()) chosen = it;
    // Of the same file's, the one that has decoded furthest without passing the target.
    const auto at = it->decoder->position();
    if (!target || !at || *at > *target) continue;
    const auto best = chosen->decoder->position();
    if (!best || *best > *target || *at > *best) chosen = it;
  }
  if (chosen == spare_.end()) chosen = spare_.begin();
  DecoderEntry taken = std::move(*chosen);
  spare_.erase(chosen);
  return taken;
}

void DecoderPool::open_ahead(models::ClipId clip, const std::filesystem::path& path, FirstPicture first) {
  if (decoders_.contains(clip) || opening_.size() >= kOpeningAhead) return;
  if (std::any_of(opening_.begin(), opening_.end(), [&](const Opening& o) { return o.clip == clip; })) return;
  auto file = video::file_key_of(path);
  if (!file) return;
  if (!index_cache_) index_cache_ = std::make_shared<video::KeyframeIndexCache>();
  // The thread has its own copies of all it reads.
  opening_.push_back(Opening{
      clip, tick_, std::async(std::launch::async, [path, first = std::move(first), file = *file, indexes = index_cache_,
                                            hwaccel = hwaccel_, threads = threads_]() -> std::optional<Opened> {
        if (!first) return std::nullopt;
        auto decoder = VideoDecoder::open(path, hwaccel, indexes.get(), threads);
        if (!decoder) return std::nullopt;
        const std::optional<std::int64_t> target = first(decoder->keyframe_index());
        if (!target) return std::nullopt;
        auto picture = decoder->decode_at(*target);
        if (!picture || !*picture) return std::nullopt;
        return Opened{std::make_unique<VideoDecoder>(std::move(*decoder)), file,
                      HeldPicture{*target, std::move(**picture), {}}};
      })});
}

std::optional<DecoderPool::Opened> DecoderPool::take_opened(models::ClipId clip, const video::FileKey& file) {
  const auto it = std::find_if(opening_.begin(), opening_.end(), [&](const Opening& o) { return o.clip == clip; });
  if (it == opening_.end()) return std::nullopt;
  std::optional<Opened> opened = it->result.get();
  opening_.erase(it);
  if (!opened || opened->file != file) return std::nullopt;
  ++decoded_;
  return opened;
}

void DecoderPool::served(models::ClipId clip) {
  std::erase(waiting_, clip);
  if (waiting_.empty()) spare_.clear();
}

std::expected<const video::VideoFrame*, decoder::DecoderError> DecoderLease::held_picture_at(std::int64_t target) {
  if (!index->ends_before(target)) target = index->picture_due_at(target);
  if (held.kept) {
    // An export's picture, kept by the decoder: held here again, and the
    // decoder keeps no more than its own pictures.
    auto again = decoder.last_picture(held.frame ? std::move(*held.frame) : video::VideoFrame{});
    held.kept.reset();
    held.frame.reset();
    decoder.keep_last_picture(false);
    if (!again) return std::unexpected(again.error());
    if (*again) held.frame = std::move(**again);
  }
  if (held.frame && held.target <= target && target <= held.frame->pts &&
      (decoder.behind() || target == held.frame->pts || !held.early))
    return &*held.frame;
  // The next picture is written into the held one's buffers.
  video::VideoFrame spent;
  if (held.frame) spent = std::move(*held.frame);
  held.frame.reset();
  auto decoded_frame = decoder.decode_at(target, std::move(spent));
  if (!decoded_frame) return std::unexpected(decoded_frame.error());
  if (!*decoded_frame) return nullptr;
  ++decoded;
  const bool early = (*decoded_frame)->pts > target && decoder.behind();
  held = HeldPicture{target, std::move(*decoded_frame)};
  held.early = early;
  return &*held.frame;
}

std::expected<std::optional<video::VideoFrame>, decoder::DecoderError> DecoderLease::picture_at(
    std::int64_t target, video::VideoFrame spent) {
  if (!index->ends_before(target)) target = index->picture_due_at(target);
  decoder.keep_last_picture(true);
  if (held.frame) {
    // Held by the preview, before the decoder kept its pictures: a copy,
    // where it is the whole picture (the preview's may be converted smaller).
    if (held.target <= target && target <= held.frame->pts && held.frame->width == decoder.width() &&
        held.frame->height == decoder.height())
      return std::optional<video::VideoFrame>(*held.frame);
    held.frame.reset();
  }
  if (held.kept && held.target <= target && target <= *held.kept) return decoder.last_picture(std::move(spent));
  held.kept.reset();
  auto decoded_frame = decoder.decode_at(target, std::move(spent));
  if (!decoded_frame) return std::unexpected(decoded_frame.error());
  if (!*decoded_frame) return decoded_frame;
  ++decoded;
  held.target = target;
  held.kept = (*decoded_frame)->pts;
  return decoded_frame;
}

void DecoderPool::hand_over(models::ClipId from, models::ClipId to,
                            std::vector<std::pair<std::int64_t, video::VideoFrame>> ahead) {
  const auto it = decoders_.find(from);
  if (it == decoders_.end() || decoders_.contains(to)) return;
  DecoderEntry entry = std::move(it->second);
  decoders_.erase(it);
  ahead_.insert_or_assign(from, Ahead{entry.file, entry.index, std::move(ahead)});
  // What the first clip held answers none of the second clip's targets.
  entry.held = {};
  entry.shown.reset();
  entry.used = use_now();
  decoders_.insert_or_assign(to, std::move(entry));
  served(to);
}

const KeyframeIndex* DecoderPool::ahead_index(models::ClipId clip, const std::filesystem::path& path) {
  const auto it = ahead_.find(clip);
  if (it == ahead_.end()) return nullptr;
  if (auto file = video::file_key_of(path); !file || *file != it->second.file) {
    ahead_.erase(it);
    return nullptr;
  }
  return it->second.index.get();
}

std::optional<video::VideoFrame> DecoderPool::picture_ahead(models::ClipId clip, std::int64_t target) {
  const auto it = ahead_.find(clip);
  if (it == ahead_.end()) return std::nullopt;
  auto& pictures = it->second.pictures;
  // Targets come in order: the pictures before this one are done with.
  const auto at = std::find_if(pictures.begin(), pictures.end(), [&](const auto& p) { return p.first >= target; });
  for (auto done = pictures.begin(); done != at; ++done) keep_spent(std::move(done->second));
  pictures.erase(pictures.begin(), at);
  if (pictures.empty() || pictures.front().first != target) {
    for (auto& p : pictures) keep_spent(std::move(p.second));
    ahead_.erase(it);
    return std::nullopt;
  }
  served(clip);
  if (pictures.size() > 1) {
    video::VideoFrame taken = std::move(pictures.front().second);
    pictures.erase(pictures.begin());
    return taken;
  }
  auto copy = copy_frame(pictures.front().second, take_spent());
  if (!copy) return std::nullopt;
  return std::move(*copy);
}

EngineResult<ImageHandle> DecoderPool::open_image(models::MediaId media, const std::filesystem::path& path) {
  // As for a video: a picture of another version of the file is never shown.
  auto file = video::file_key_of(path);
  if (!file) return std::unexpected(EngineError::decoder(file.error().message()));
  if (auto it = images_.find(media); it != images_.end() && it->second.file == *file) {
    it->second.used = use_now();
    return ImageHandle{it->second.pixels, it->second.width, it->second.height};
  }
  auto decoded = video::decode_still_image(path, kMaxImageSide, kMaxImageSide);
  if (!decoded) return std::unexpected(EngineError::decoder(decoded.error().message()));
  ImageEntry entry{*file, std::make_shared<const std::vector<std::uint8_t>>(std::move(decoded->pixels)),
                   decoded->width, decoded->height, use_now()};
  auto [it, inserted] = images_.insert_or_assign(media, std::move(entry));
  (void)inserted;
  return ImageHandle{it->second.pixels, it->second.width, it->second.height};
}

void DecoderPool::begin_tick(std::span<const models::ClipId> clips, std::span<const models::MediaId> media) {
  ++tick_;
  std::erase_if(opening_, [&](Opening& o) {
    return tick_ - o.tick > kOpenedAheadTicks && o.result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  // What the last tick's clips did not take closes before this tick's idle ones wait.
  spare_.clear();
  waiting_.clear();
  for (const models::ClipId& clip : clips) {
    if (!decoders_.contains(clip)) waiting_.push_back(clip);
  }
  // Pictures kept for a clip the tick no longer shows are never asked for.
  std::erase_if(ahead_, [&](const auto& kept) { return std::find(clips.begin(), clips.end(), kept.first) == clips.end(); });
  close_idle(decoders_, clips, tick_, idle_limit_, [this](DecoderEntry&& idle) {
    if (!waiting_.empty()) spare_.push_back(std::move(idle));
  });
  close_idle(images_, media, tick_, idle_limit_, [](ImageEntry&&) {});
}

void DecoderPool::keep_spent(video::VideoFrame picture) {
  if (spent_.size() == kSpentPictures) spent_.erase(spent_.begin());
  spent_.push_back(std::move(picture));
}

video::VideoFrame DecoderPool::take_spent() {
  if (spent_.empty()) return {};
  video::VideoFrame picture = std::move(spent_.back());
  spent_.pop_back();
  return picture;
}

void DecoderPool::clear() {
  // Decoders first: they hold handles to the indexes. Those being opened
  // ahead are waited for.
  opening_.clear();
  spare_.clear();
  spent_.clear();
  waiting_.clear();
  ahead_.clear();
  decoders_.clear();
  indexes_.clear();
  images_.clear();
  if (!shared_indexes_ || !index_cache_) index_cache_ = std::make_shared<video::KeyframeIndexCache>();
}

}  // namespace tarvane::engine
