#pragma once
// The hand-over of mixed audio from the mixer thread to the device callback:
// a bounded single-producer, single-consumer ring of preallocated chunks.
// Neither side ever allocates, locks or waits; the device callback reads the
// chunk at the front in place and releases it when it has played it.
//
// The ring's capacity (6 chunks of 1,024 frames) is the mixer's look-ahead.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tarvane::workers::audio {

inline constexpr std::size_t kChunkFrames = 1024;
inline constexpr std::size_t kChunkSamples = kChunkFrames * 2;
inline constexpr std::size_t kChunkCapacity = 6;

// 1,024 interleaved stereo frames (left first) of one playback session.
struct AudioChunk {
  std::array<float, kChunkSamples> samples{};
  std::uint64_t session = 0;
};

namespace detail {
struct ChunkRingState {
  std::array<AudioChunk, kChunkCapacity> chunks{};  // not "slots": a Qt keyword
  // Monotonic counters; slot = counter % capacity. `head` is written only by
  // the consumer, `tail` only by the producer.
  alignas(64) std::atomic<std::uint64_t> head{0};
  alignas(64) std::atomic<std::uint64_t> tail{0};
  std::atomic<bool> consumer_open{true};
};
}  // namespace detail

// The mixer's end. Move-only.
class ChunkProducer {
 public:
  ChunkProducer() = default;
  explicit ChunkProducer(std::shared_ptr<detail::ChunkRingState> state)
      : state_(std::move(state)) {}
  ChunkProducer(ChunkProducer&&) noexcept = default;
  ChunkProducer& operator=(ChunkProducer&&) noexcept = default;
  ~ChunkProducer() = default;

  // True when every slot holds a chunk not yet released by the consumer.
  [[nodiscard]] bool full() const {
    return state_->tail.load(std::memory_order_relaxed) -
               state_->head.load(std::memory_order_acquire) >=
           kChunkCapacity;
  }
  [[nodiscard]] std::size_t queued() const {
    return static_cast<std::size_t>(state_->tail.load(std::memory_order_relaxed) -
                                    state_->head.load(std::memory_order_acquire));
  }
  // True once the consumer's end has been dropped.
  [[nodiscard]] bool consumer_gone() const {
    return !state_->consumer_open.load(std::memory_order_acquire);
  }

  // The free slot to fill; only valid while !full().
  [[nodiscard]] AudioChunk& slot() {
    return state_->chunks[state_->tail.load(std::memory_order_relaxed) % kChunkCapacity];
  }
  // Hands the filled slot to the consumer.
  void publish() { state_->tail.fetch_add(1, std::memory_order_release); }

 private:
  std::shared_ptr<detail::ChunkRingState> state_;
};

// The device callback's end. Move-only.
class ChunkConsumer {
 public:
  ChunkConsumer() = default;
  explicit ChunkConsumer(std::shared_ptr<detail::ChunkRingState> state)
      : state_(std::move(state)) {}
  ChunkConsumer(ChunkConsumer&&) noexcept = default;
  ChunkConsumer& operator=(ChunkConsumer&& other) noexcept {
    close();
    state_ = std::move(other.state_);
    return *this;
  }
  ~ChunkConsumer() { close(); }

  // The oldest unreleased chunk, or null when none is ready.
  [[nodiscard]] const AudioChunk* front() const {
    if (!state_) return nullptr;
    const std::uint64_t head = state_->head.load(std::memory_order_relaxed);
    if (head == state_->tail.load(std::memory_order_acquire)) return nullptr;
    return &state_->chunks[head % kChunkCapacity];
  }
  // Chunks ready to play.
  [[nodiscard]] std::size_t ready() const {
    if (!state_) return 0;
    return static_cast<std::size_t>(state_->tail.load(std::memory_order_acquire) -
                                    state_->head.load(std::memory_order_relaxed));
  }
  // Releases the front chunk (its slot becomes free for the producer).
  void pop() { state_->head.fetch_add(1, std::memory_order_release); }

 private:
  void close() {
    if (state_) state_->consumer_open.store(false, std::memory_order_release);
    state_.reset();
  }
  std::shared_ptr<detail::ChunkRingState> state_;
};

struct ChunkRing {
  ChunkProducer producer;
  ChunkConsumer consumer;
};

[[nodiscard]] inline ChunkRing make_chunk_ring() {
  auto state = std::make_shared<detail::ChunkRingState>();
  return ChunkRing{ChunkProducer(state), ChunkConsumer(state)};
}

}  // namespace tarvane::workers::audio
