/*
 * Checks the hash against known vectors, and then the source fingerprint: its key must react to
 * path, size and modification time, and its fields must match a real file on disk.
 */
#include "tarvane/cache/source_fingerprint.hpp"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "siphash.hpp"
#include "test_dir.hpp"

using namespace tarvane::cache;

TEST(SipHash, MatchesTheReferenceVectorsOfSipHash24) {
  // Key 00..0f; messages 00, 01, ... of length 0 and 15 (the reference paper's vectors).
  const std::uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
  detail::SipHasher empty(2, 4, k0, k1);
  EXPECT_EQ(empty.finish(), 0x726fdb47dd0e0e31ULL);
  std::array<std::uint8_t, 15> msg{};
  std::iota(msg.begin(), msg.end(), 0);
  detail::SipHasher fifteen(2, 4, k0, k1);
  // Fed in two pieces: streaming must not change the result.
  fifteen.write(std::span(msg).first(5));
  // The split after 5 bytes falls inside an 8-byte word, so the hasher has to carry a partial word
  // from one call to the next.
  fifteen.write(std::span(msg).subspan(5));
  EXPECT_EQ(fifteen.finish(), 0xa129ca6149be45e5ULL);
}

TEST(SourceFingerprint, KeyChangesWithEveryField) {
  SourceFingerprint base{"/media/a.mp4", 1000, 1'700'000'000'000'000'000ULL};
  const std::uint64_t key = base.cache_key();
  // A copy gives the same key, so the key depends on the field values and not on the object.
  EXPECT_EQ(key, SourceFingerprint(base).cache_key());
  auto other_path = base, other_size = base, other_time = base;
  other_path.path = "/media/b.mp4";
  other_size.size = 1001;
  other_time.mtime += 1;
  EXPECT_NE(key, other_path.cache_key());
  EXPECT_NE(key, other_size.cache_key());
  EXPECT_NE(key, other_time.cache_key());
}

TEST(SourceFingerprint, ReadsSizeAndModificationTime) {
  tarvane::cache::testing::TempDir dir;
  auto path = dir.write("clip.mp4", "twelve bytes");
  auto fp = SourceFingerprint::of(path);
  ASSERT_TRUE(fp.has_value());
  EXPECT_EQ(fp->path, path.string());
  EXPECT_EQ(fp->size, 12u);
  // The time is in nanoseconds; the bound is 1.6 billion seconds after 1970, which any file
  // written now exceeds.
  EXPECT_GT(fp->mtime, static_cast<unsigned __int128>(1'600'000'000) * 1'000'000'000u);

  auto missing = SourceFingerprint::of(dir / "missing.mp4");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(), "io error: No such file or directory");
}

TEST(SourceFingerprint, PathBytesThatAreNotUtf8AreReplaced) {
  tarvane::cache::testing::TempDir dir;
  auto path = dir.write("clip\xFF.mp4", "x");
  auto fp = SourceFingerprint::of(path);
  // The byte 0xFF never occurs in UTF-8. It becomes U+FFFD, whose UTF-8 form is EF BF BD.
  ASSERT_TRUE(fp.has_value());
  EXPECT_EQ(fp->path, (dir / "clip").string() + "\xEF\xBF\xBD.mp4");
}
