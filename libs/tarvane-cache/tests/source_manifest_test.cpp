/*
 * Encodes a small sample manifest, decodes it again and damages its bytes in between. Entries of
 * the wrong frame size are left out one by one, while broken structure makes the decoder refuse
 * the whole manifest.
 */
#include "tarvane/cache/source_manifest.hpp"

#include <gtest/gtest.h>

using namespace tarvane::cache;

namespace {

SourceManifest sample() {
  SourceManifest m;
  // A modification time of 2^70 does not fit in 64 bits, so the round trip fails if the upper half
  // is lost.
  m.fingerprint = {"/media/clip.mp4", 4096, static_cast<unsigned __int128>(1) << 70};
  m.spec = {4, 2, "yuv420p"};
  // The last entry ends at 24 + 12 = 36. Bytes 12 to 24 belong to no entry, which is allowed.
  m.write_cursor = 36;
  m.index[-3] = {0, 12, 7};
  m.index[1'000'000] = {24, 12, 9};
  return m;
}

// Overwrites 8 bytes in little-endian order, as the file form stores its integers; the caller
// keeps the position in range.
void put_u64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(SourceManifest, RoundTripsThroughTheFileForm) {
  auto m = sample();
  auto bytes = encode_manifest(m);
  EXPECT_EQ(bytes.size(), 64 + m.fingerprint.path.size() + 7 + 28 * 2);
  auto back = decode_manifest(bytes);
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_EQ(*back, m);
}

TEST(SourceManifest, EntriesOfAnotherSizeThanTheSpecsFrameAreLeftOut) {
  // A 4 × 2 frame is 12 bytes; a 3 × 3 one 9 + 2 × 2 × 2 = 17 (odd sides
  // round their chroma up).
  auto m = sample();
  // Raised so that the 3 GiB entry lies below the cursor and only its length is wrong.
  m.write_cursor = 1ULL << 40;
  m.index[5] = {36, 3U << 30, 1};  // claims 3 GiB
  m.index[6] = {48, 13, 1};
  auto back = decode_manifest(encode_manifest(m));
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_EQ(back->index.size(), 2U);
  EXPECT_FALSE(back->index.contains(5));
  EXPECT_FALSE(back->index.contains(6));

  m.spec = {3, 3, "yuv420p"};
  EXPECT_EQ(m.spec.frame_bytes(), 17U);
  m.index.clear();
  m.index[1] = {0, 17, 1};
  m.index[2] = {17, 18, 1};
  back = decode_manifest(encode_manifest(m));
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_EQ(back->index.size(), 1U);
  EXPECT_TRUE(back->index.contains(1));
}

TEST(SourceManifest, EveryTruncationIsRefused) {
  auto bytes = encode_manifest(sample());
  for (std::size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(decode_manifest(std::span(bytes).first(n)).has_value()) << n;
}

TEST(SourceManifest, DamagedLengthsAndEntriesAreRefused) {
  const auto good = encode_manifest(sample());
  const std::size_t path_len = sample().fingerprint.path.size();
  // With the 15-byte path the entry count is at byte 78 and the first entry at 86.
  const std::size_t count_at = 8 + path_len + 8 + 16 + 8 + 8 + 7 + 8;
  const std::size_t first_entry = count_at + 8;
  struct Case {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
  };
  // Every case breaks one rule. An offset of 30 ends at 42, past the cursor of 36; an offset of
  // 2^64 - 4 plus 12 wraps around to 8, which a plain sum would accept.
  const Case cases[] = {
      {"huge path length", [](auto& b) { put_u64(b, 0, ~0ULL); }},
      {"huge pixel format length",
       [&](auto& b) { put_u64(b, 8 + path_len + 8 + 16 + 8, 1ULL << 60); }},
      {"huge entry count", [&](auto& b) { put_u64(b, count_at, 1ULL << 61); }},
      {"entry count too small", [&](auto& b) { put_u64(b, count_at, 1); }},
      {"trailing bytes", [](auto& b) { b.push_back(0); }},
      {"entry past the write cursor", [&](auto& b) { put_u64(b, first_entry + 8, 30); }},
      {"offset overflow", [&](auto& b) { put_u64(b, first_entry + 8, ~0ULL - 3); }},
      {"duplicate timestamp",
       [&](auto& b) {
         for (int i = 0; i < 8; ++i) b[first_entry + 28 + i] = b[first_entry + i];
       }},
  };
  for (const auto& c : cases) {
    auto bytes = good;
    c.damage(bytes);
    EXPECT_FALSE(decode_manifest(bytes).has_value()) << c.name;
  }
}
