/*
 * Runs ffmpeg to make a small test file, then registers it in the project from fixed or given
 * values, not by probing the result.
 */
#include "short_media.hpp"

#include <gtest/gtest.h>

#include "media_workers/media_fixtures.hpp"
#include "tarvane/models/id_counters.hpp"

namespace tarvane::e2e {

models::MediaId add_one_second_file(models::Project& p, const std::filesystem::path& file, const std::string& inputs,
                                    bool sound) {
  return add_short_file(p, file, inputs, 1, sound);
}

models::MediaId add_short_file(models::Project& p, const std::filesystem::path& file,
                               const std::string& inputs, std::int64_t seconds, bool sound,
                               models::Rational rate) {
  EXPECT_TRUE(workers::testing::run_ffmpeg(inputs + " -pix_fmt yuv420p '" + file.string() + "'"));
  models::MediaSource m;
  m.id = models::next_media_id();
  m.path = file;
  m.width = 160;
  m.height = 90;
  m.frame_rate = rate;
  // Length in pictures, multiplied before the whole-number division: 2 s at 25/1 gives 50, 1 s at
  // 30000/1001 gives 29.
  m.duration = {rate.num * seconds / rate.den, rate};
  m.has_audio = sound;
  return p.insert_media(m);
}

}  // namespace tarvane::e2e
