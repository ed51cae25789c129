#pragma once
// Streaming SipHash-c-d (64-bit output) with caller-chosen round counts.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvane::cache::detail {

class SipHasher {
 public:
  SipHasher(int c_rounds, int d_rounds, std::uint64_t k0 = 0, std::uint64_t k1 = 0);
  void write(std::span<const std::uint8_t> bytes);
  [[nodiscard]] std::uint64_t finish() const;

 private:
  void compress(std::uint64_t m);

  int c_rounds_;
  int d_rounds_;
  std::uint64_t v_[4];
  std::uint64_t tail_ = 0;
  std::size_t ntail_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace tarvane::cache::detail
