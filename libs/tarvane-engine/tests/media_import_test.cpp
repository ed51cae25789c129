#include "media_import.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "media_fixture.hpp"

namespace tarvane::engine {
namespace {

namespace fs = std::filesystem;
using test_support::quoted;
using test_support::run;

class MediaImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("tarvane-import-" + std::to_string(rd()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path make(const std::string& name, const std::string& args) {
    const fs::path path = dir_ / name;
    EXPECT_TRUE(run("ffmpeg -nostdin -y -v error " + args + " " + quoted(path))) << args;
    return path;
  }
  fs::path dir_;
};

TEST_F(MediaImportTest, AVideoOrASoundWithoutLengthIsRefused) {
  // A live-recorded Matroska file carries no duration: its clips could never be
  // placed, so it is refused with a clear error and nothing reaches the pool.
  const auto live = make("live.mkv", "-f lavfi -i testsrc=s=64x48:r=25:d=1 -c:v libx264 -live 1 -f matroska");
  const auto media = import_media(live, nullptr);
  ASSERT_FALSE(media.has_value());
  EXPECT_EQ(media.error().message(), "import failed: video has zero duration");

  // So is a live-recorded sound, which has samples but no length.
  const auto live_sound = make("live.mka", "-f lavfi -i sine=d=1 -c:a flac -live 1 -f matroska");
  const auto sound = import_media(live_sound, nullptr);
  ASSERT_FALSE(sound.has_value());
  EXPECT_EQ(sound.error().message(), "import failed: sound has zero duration");

  // The same picture with a length imports as a video.
  const auto fine = import_media(make("fine.mkv", "-f lavfi -i testsrc=s=64x48:r=25:d=1 -c:v libx264"), nullptr);
  ASSERT_TRUE(fine.has_value()) << fine.error().message();
  EXPECT_FALSE(fine->is_image);
  EXPECT_EQ(fine->duration.value, 25);
}

TEST_F(MediaImportTest, PictureWithAVideoNameIsAnImage) {
  const auto png = make("picture.png", "-f lavfi -i color=c=red:s=40x30 -frames:v 1");
  fs::rename(png, dir_ / "picture.mp4");
  const auto media = import_media(dir_ / "picture.mp4", nullptr);
  ASSERT_TRUE(media.has_value()) << media.error().message();
  EXPECT_TRUE(media->is_image);
  EXPECT_EQ(media->duration.value, 5000);
  EXPECT_EQ(media->width, 40u);
}

}  // namespace
}  // namespace tarvane::engine
