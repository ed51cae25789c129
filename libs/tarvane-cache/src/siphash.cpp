#include "siphash.hpp"

#include <bit>

namespace tarvane::cache::detail {
namespace {

void sip_round(std::uint64_t (&v)[4]) {
  v[0] += v[1];
  v[1] = std::rotl(v[1], 13);
  v[1] ^= v[0];
  v[0] = std::rotl(v[0], 32);
  v[2] += v[3];
  v[3] = std::rotl(v[3], 16);
  v[3] ^= v[2];
  v[0] += v[3];
  v[3] = std::rotl(v[3], 21);
  v[3] ^= v[0];
  v[2] += v[1];
  v[1] = std::rotl(v[1], 17);
  v[1] ^= v[2];
  v[2] = std::rotl(v[2], 32);
}

}  // namespace

SipHasher::SipHasher(int c_rounds, int d_rounds, std::uint64_t k0, std::uint64_t k1)
    : c_rounds_(c_rounds),
      d_rounds_(d_rounds),
      v_{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
         k1 ^ 0x7465646279746573ULL} {}

void SipHasher::compress(std::uint64_t m) {
  v_[3] ^= m;
  for (int i = 0; i < c_rounds_; ++i) sip_round(v_);
  v_[0] ^= m;
}

void SipHasher::write(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) {
    tail_ |= static_cast<std::uint64_t>(b) << (8 * ntail_);
    if (++ntail_ == 8) {
      compress(tail_);
      tail_ = 0;
      ntail_ = 0;
    }
  }
  length_ += bytes.size();
}

std::uint64_t SipHasher::finish() const {
  SipHasher h = *this;
  std::uint64_t b = (h.length_ & 0xff) << 56 | h.tail_;
  h.compress(b);
  h.v_[2] ^= 0xff;
  for (int i = 0; i < h.d_rounds_; ++i) sip_round(h.v_);
  return h.v_[0] ^ h.v_[1] ^ h.v_[2] ^ h.v_[3];
}

}  // namespace tarvane::cache::detail
