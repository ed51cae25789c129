/*
 * Checks probing against real media files and hand-built picture headers. A global environment
 * fills a temporary folder before the first test runs and deletes it after the last; tests reach
 * its files by name through ProbeMedia::file. Files expected to open mostly go through probed(),
 * whose MediaInfo is compared whole or field by field, while refusals call probe directly and
 * compare the error's kind, its message or both. The run needs a shell with ffmpeg and jpegtran,
 * and an ffmpeg built with the encoders named in the commands.
 */
#include "tarvane/probe/probe.hpp"

#include "declared_picture_size.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace tarvane::probe;

namespace {

// Media files made once for this test executable by the ffmpeg tool.
class ProbeMedia : public ::testing::Environment {
 public:
  static fs::path dir() { return dir_; }
  static fs::path file(const std::string& name) { return dir_ / name; }

  // The order matters: several files are made from earlier ones, such as cover.mp3 from alpha.png
  // and the cut copies from their whole files. A fatal failure inside make() returns only from
  // make(), so the later steps still run, but GoogleTest then skips the tests.
  void SetUp() override {
    // A writable array, because mkdtemp replaces the six X characters in place with the name it
    // chose.
    char pattern[] = "/tmp/tarvane-probe-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const std::string ff = "ffmpeg -hide_banner -loglevel error -nostdin -y ";
    const std::string d = dir_.string() + "/";
    make(ff +
         "-f lavfi -i testsrc=s=64x48:r=25:d=2 -f lavfi -i sine=d=2 -c:v libx264 -pix_fmt yuv420p "
         "-c:a aac -shortest " +
         d + "video.mp4");
    make(ff +
         "-f lavfi -i testsrc=s=64x48:r=30000/1001 -frames:v 60 -c:v libx264 -pix_fmt yuv420p " +
         d + "ntsc.mp4");
    make(ff + "-f lavfi -i testsrc=s=64x48:r=25:d=1 -c:v libvpx-vp9 -deadline realtime " + d +
         "clip.webm");
    // The offset moves the timestamps to start near 10 s instead of 0, as in a recording taken
    // from the middle of a broadcast.
    make(ff +
         "-f lavfi -i testsrc=s=64x48:r=25:d=1 -c:v libx264 -pix_fmt yuv420p -f mpegts "
         "-output_ts_offset 10 " +
         d + "clip.ts");
    // Cameras' own containers: MXF, AVI, raw PAL DV (720 x 576 pixels shown
    // 4:3, 768 x 576 in square pixels).
    make(ff + "-f lavfi -i testsrc=s=64x48:r=25:d=1 -c:v mpeg2video " + d + "clip.mxf");
    make(ff + "-f lavfi -i testsrc=s=64x48:r=25:d=1 -c:v mjpeg " + d + "clip.avi");
    make(ff + "-f lavfi -i testsrc=s=720x576:r=25:d=1 -c:v dvvideo -pix_fmt yuv420p " + d +
         "clip.dv");
    make(ff + "-f lavfi -i color=c=red@0.5:s=40x30,format=rgba -frames:v 1 " + d + "alpha.png");
    make(ff + "-f lavfi -i testsrc=s=40x30 -frames:v 1 " + d + "photo.JPG");
    make(ff + "-f lavfi -i testsrc=s=40x30 -frames:v 1 -c:v libwebp " + d + "pic.Webp");
    // Pictures of the sizes people import: their headers do not fit in the first
    // bytes FFmpeg looks at, so only the content tells it what they are.
    make(ff + "-f lavfi -i testsrc=s=640x480 -frames:v 1 " + d + "vga.jpg");
    make(ff + "-f lavfi -i testsrc=s=4000x3000 -frames:v 1 " + d + "camera.jpeg");
    // Rewrites vga.jpg as a progressive JPEG without encoding it again, so the size stays 640 x
    // 480 and only the layout of the file differs.
    make("jpegtran -progressive -outfile " + d + "progressive.jpg " + d + "vga.jpg");
    make(ff + "-f lavfi -i testsrc=s=640x480 -frames:v 1 " + d + "vga.png");
    make(ff + "-f lavfi -i testsrc=s=640x480 -frames:v 1 -c:v libwebp " + d + "vga.webp");
    make(ff + "-f lavfi -i sine=d=1 " + d + "tone.wav");
    // Right content, wrong extension.
    fs::copy_file(d + "alpha.png", d + "picture.mp4");
    fs::copy_file(d + "video.mp4", d + "movie.png");
    // The PNG is copied in as a video stream marked attached_pic, which is what lets a reader tell
    // a cover from a real video track.
    make(ff + "-f lavfi -i sine=d=1 -i " + d +
         "alpha.png -map 0 -map 1 -c:a libmp3lame -c:v copy -id3v2_version 3 -disposition:v:0 "
         "attached_pic " +
         d + "cover.mp3");
    {
      // The inner scope closes the stream, so the text is on disk before ffmpeg reads it in the
      // next command.
      std::ofstream srt(d + "subs.srt");
      srt << "1\n00:00:00,000 --> 00:00:01,000\nhello\n";
    }
    make(ff + "-i " + d + "subs.srt " + d + "subs.mkv");
    make(ff + "-f lavfi -i testsrc=s=40x30:r=5:d=1 " + d + "anim.gif");
    make(ff + "-f lavfi -i testsrc=s=40x30:r=5:d=1 -loop 0 " + d + "anim.webp");
    // Made for the web, their index first; and each cut to its first half,
    // as a copy or a download that stopped.
    make(ff +
         "-f lavfi -i testsrc=s=64x48:r=25:d=4 -f lavfi -i sine=d=4 -c:v libx264 -pix_fmt yuv420p "
         "-c:a aac -shortest -movflags +faststart " +
         d + "web.mp4");
    make(ff + "-f lavfi -i sine=d=4 -c:a aac -movflags +faststart " + d + "web.m4a");
    // The copy is what gets shortened, so the whole files stay usable by other tests. video.mp4
    // was made without faststart, so its index lies at the end and is lost; the two web files keep
    // theirs.
    for (const char* name : {"web.mp4", "web.m4a", "video.mp4"}) {
      const fs::path whole = d + name;
      fs::copy_file(whole, dir_ / ("cut-" + std::string(name)));
      fs::resize_file(dir_ / ("cut-" + std::string(name)), fs::file_size(whole) / 2);
    }
    std::ofstream(d + "empty.mp4").close();
    std::ofstream(d + "noise.mp4") << std::string(4096, '\x5a');
    std::ofstream(d + "text.png") << "not a picture\n";
    // The list names a video that exists, so a missing target cannot be the reason it is refused.
    std::ofstream(d + "list.mp4") << "ffconcat version 1.0\nfile '" << d << "video.mp4'\n";
    std::ofstream(d + "playlist.mp4") << "#EXTM3U\n#EXTINF:2,\n"
                                      << d << "video.mp4\n#EXT-X-ENDLIST\n";
    {
      // Keeps only the first 600 bytes: enough to begin like an MP4, without the index that lies
      // at the end.
      std::ifstream in(d + "video.mp4", std::ios::binary);
      std::string head(600, '\0');
      in.read(head.data(), static_cast<std::streamsize>(head.size()));
      std::ofstream(d + "truncated.mp4", std::ios::binary) << head;
    }
    ASSERT_EQ(mkfifo((d + "pipe.mp4").c_str(), 0600), 0);
  }

  void TearDown() override {
    // With an error code remove_all reports failure without throwing, so a leftover file cannot
    // fail the run during clean-up.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  // Returns void because ASSERT_EQ leaves the function with a plain return. The command goes
  // through the shell, and its full text is printed when it exits with anything but 0.
  static void make(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // Empty until SetUp runs, so dir() and file() give useful paths only inside test bodies, not in
  // initialisers of globals.
  static inline fs::path dir_;
};

// Registration happens while globals are initialised, before the tests are run, so no main
// function of our own is needed. GoogleTest takes ownership of the object and deletes it.
const auto* const kMedia = ::testing::AddGlobalTestEnvironment(new ProbeMedia);

// Uses EXPECT because an ASSERT cannot return from a function that yields a value. On failure the
// caller gets a default MediaInfo, so its comparisons fail with a readable message instead of
// reading a missing value.
MediaInfo probed(const std::string& name) {
  auto info = probe(ProbeMedia::file(name));
  EXPECT_TRUE(info.has_value()) << name << ": " << (info ? "" : info.error().message());
  return info.value_or(MediaInfo{});
}

}  // namespace

TEST(IsImagePath, ExtensionsCompareWithoutCase) {
  // Only the last extension counts, so "a.png.mp4" is no image, and a name without a dot has none.
  // A byte that is not UTF-8 is harmless in the stem but spoils a match in the extension.
  const std::pair<const char*, bool> cases[] = {
      {"a.png", true},   {"a.JPG", true},      {"a.jpeg", true},    {"dir/a.Webp", true},
      {"a.tiff", false}, {"a.gif", false},     {"png", false},      {"a.mp4", false},
      {"a.", false},     {"a.png.mp4", false}, {"a\xff.png", true}, {"a.p\xffng", false},
  };
  for (const auto& [path, expected] : cases) {
    EXPECT_EQ(is_image_path(path), expected) << path;
  }
}

TEST(Probe, VideoWithSound) {
  const MediaInfo info = probed("video.mp4");
  // The duration counts units of the frame rate: 2 s at 25 per second is 50. The last flag is true
  // just for still pictures.
  EXPECT_EQ(info, (MediaInfo{"h264", {25, 1}, 50, 64, 48, true, false}));
}

TEST(Probe, FractionalRateCountsWholeFrames) {
  // 60 frames at 30000/1001 last 2.002 s: ⌊2,002,000 × 30000 ÷ (1001 × 10^6)⌋ = 60.
  const MediaInfo info = probed("ntsc.mp4");
  EXPECT_EQ(info.frame_rate, (Rational{30000, 1001}));
  EXPECT_EQ(info.duration, 60);
  EXPECT_FALSE(info.has_audio);
}

TEST(Probe, OtherVideoContainers) {
  EXPECT_EQ(probed("clip.webm"), (MediaInfo{"vp9", {25, 1}, 25, 64, 48, false, false}));
  // The duration of the transport stream is not compared, only properties that do not depend on
  // its shifted timestamps.
  const MediaInfo ts = probed("clip.ts");
  EXPECT_EQ(ts.codec, "h264");
  EXPECT_EQ(ts.width, 64u);
  EXPECT_EQ(ts.frame_rate, (Rational{25, 1}));
  const struct {
    const char* file;
    const char* codec;
    std::uint32_t width, height;
    bool has_audio;
  } cameras[] = {
      {"clip.mxf", "mpeg2video", 64, 48, false},
      {"clip.avi", "mjpeg", 64, 48, false},
      {"clip.dv", "dvvideo", 768, 576, false},
  };
  for (const auto& c : cameras) {
    const MediaInfo info = probed(c.file);
    EXPECT_EQ(info.codec, c.codec) << c.file;
    EXPECT_EQ(info.width, c.width) << c.file;
    EXPECT_EQ(info.height, c.height) << c.file;
    EXPECT_EQ(info.frame_rate, (Rational{25, 1})) << c.file;
    EXPECT_EQ(info.duration, 25) << c.file;
    EXPECT_EQ(info.has_audio, c.has_audio) << c.file;
  }
}

TEST(Probe, StillImagesLastFiveSeconds) {
  // A still has no rate of its own, so it is given 1000 units per second; 5000 of them make the
  // five seconds.
  EXPECT_EQ(probed("alpha.png"), (MediaInfo{"png", {1000, 1}, 5000, 40, 30, false, true}));
  EXPECT_EQ(probed("photo.JPG"), (MediaInfo{"mjpeg", {1000, 1}, 5000, 40, 30, false, true}));
  EXPECT_EQ(probed("pic.Webp"), (MediaInfo{"webp", {1000, 1}, 5000, 40, 30, false, true}));
}

TEST(Probe, CameraSizedPicturesOpenByTheirContent) {
  const std::pair<const char*, MediaInfo> cases[] = {
      {"vga.jpg", {"mjpeg", {1000, 1}, 5000, 640, 480, false, true}},
      {"camera.jpeg", {"mjpeg", {1000, 1}, 5000, 4000, 3000, false, true}},
      {"progressive.jpg", {"mjpeg", {1000, 1}, 5000, 640, 480, false, true}},
      {"vga.png", {"png", {1000, 1}, 5000, 640, 480, false, true}},
      {"vga.webp", {"webp", {1000, 1}, 5000, 640, 480, false, true}},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(probed(name), expected) << name;
  }
}

// Judged by name alone, is_image_path gives the opposite answer for both of these files.
TEST(Probe, ContentNotExtensionDecidesImageOrVideo) {
  EXPECT_EQ(probed("picture.mp4"), (MediaInfo{"png", {1000, 1}, 5000, 40, 30, false, true}));
  EXPECT_EQ(probed("movie.png"), (MediaInfo{"h264", {25, 1}, 50, 64, 48, true, false}));
}

TEST(Probe, AudioOnlyFilesCountMilliseconds) {
  EXPECT_EQ(probed("tone.wav"), (MediaInfo{"none", {1000, 1}, 1000, 0, 0, true, false}));
  // The cover picture of an MP3 is album art, not a video.
  const MediaInfo mp3 = probed("cover.mp3");
  EXPECT_EQ(mp3.codec, "none");
  EXPECT_EQ(mp3.width, 0u);
  EXPECT_EQ(mp3.height, 0u);
  EXPECT_TRUE(mp3.has_audio);
  // MP3 stores sound in blocks of 1152 samples, about 26 ms at 44.1 kHz, and the encoder adds
  // padding, so the length is not exactly 1000. The tolerance allows about three blocks.
  EXPECT_NEAR(static_cast<double>(mp3.duration), 1000.0, 80.0);
}

TEST(Probe, RefusedFilesGiveErrors) {
  const auto open = ProbeError::Kind::Open;
  const std::pair<std::string, ProbeError::Kind> cases[] = {
      {"missing.mp4", open},
      {"empty.mp4", open},
      {"noise.mp4", open},
      {"text.png", open},
      {"truncated.mp4", open},
      // A FIFO would block a reader forever; it is refused before FFmpeg sees it.
      {"pipe.mp4", open},
      // Concat lists, playlists and formats outside the import list are not opened.
      {"list.mp4", open},
      {"playlist.mp4", open},
      {"anim.gif", open},
      {"", open},
  };
  for (const auto& [name, kind] : cases) {
    // The empty name stands for the media folder itself, so that a directory is tried as well.
    const auto info = probe(name.empty() ? ProbeMedia::dir() : ProbeMedia::file(name));
    // Must be an ASSERT: calling error() on a result that holds a value is undefined behaviour.
    ASSERT_FALSE(info.has_value()) << name;
    EXPECT_EQ(info.error().kind(), kind) << name;
    EXPECT_EQ(info.error().message(), "failed to open media");
  }
}

TEST(Probe, AFileCutShortOfWhatItsIndexListsIsRefusedWithWhereItEnds) {
  struct Case {
    const char* name;
    const char* refusal;  // a pattern of the words; null: the file is taken
  };
  // Half the bytes do not mean exactly half the time, so the patterns accept any end below 4 s but
  // fix the total at 4.0 s. The wording also shows which stream ran out: pictures in the MP4,
  // sound in the M4A.
  const Case cases[] = {
      {"web.mp4", nullptr},
      {"web.m4a", nullptr},
      {"cut-web.mp4", R"(the file is cut short \(its pictures end at [0-3]\.[0-9] s of 4\.0 s\))"},
      {"cut-web.m4a", R"(the file is cut short \(its sound ends at [0-3]\.[0-9] s of 4\.0 s\))"},
      // Its index was at the end, and went with the cut.
      {"cut-video.mp4", "failed to open media"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto info = probe(ProbeMedia::file(c.name));
    if (c.refusal == nullptr) {
      EXPECT_TRUE(info.has_value()) << info.error().message();
      continue;
    }
    ASSERT_FALSE(info.has_value());
    // MatchesRegex must match the whole message, so the brackets that ProbeError adds around the
    // detail are escaped in the patterns.
    EXPECT_THAT(info.error().message(), ::testing::MatchesRegex(c.refusal));
  }
}

TEST(Probe, AnAnimatedWebPIsRefusedInWordsAndAStillOneTaken) {
  EXPECT_EQ(probed("pic.Webp").width, 40u);
  const auto animated = probe(ProbeMedia::file("anim.webp"));
  ASSERT_FALSE(animated.has_value());
  // There is no "unsupported: " in front, which tells this Refused error from an Unsupported one.
  EXPECT_EQ(animated.error().message(), "Tarvane doesn't open animated WebP pictures");
}

// Headers of pictures that declare a size and hold no pixels: FFmpeg still
// opens them by their content, and cannot decode pictures this large.
std::string be(std::uint32_t v, int bytes) {
  // Most significant byte first: be(13, 4) gives 00 00 00 0d. Bits above the requested bytes are
  // dropped.
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}
std::string le(std::uint32_t v, int bytes) {
  // Least significant byte first: le(19999, 3) gives 1f 4e 00.
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
  return out;
}
std::string png_header(std::uint32_t w, std::uint32_t h) {
  // The header chunk's length of 13 is two 4-byte sizes and the 5 bytes after them. Those 5
  // contain zeros, so the string needs an explicit length or it would end early. The checksums are
  // written as zero, not computed.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be(13, 4) + "IHDR" + be(w, 4) + be(h, 4) +
         std::string("\x08\x02\0\0\0", 5) + be(0, 4) + be(0, 4) + "IEND" + be(0, 4);
}
// Height comes before width, and each has only two bytes, so a side above 65535 cannot be written:
// 200000 would become 3392. That case is therefore tested with a PNG.
std::string jpeg_header(std::uint32_t w, std::uint32_t h) {
  return std::string("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20) +
         "\xff\xc0" + be(17, 2) + "\x08" + be(h, 2) + be(w, 2) +
         std::string("\x03\x01\x22\0\x02\x11\x01\x03\x11\x01\xff\xd9", 12);
}
// The sizes are stored less one, so 20000 is written as 19999 and both arguments must be at least
// 1. The outer length of 22 covers the two four-letter tags, the 4-byte length and the 10 bytes of
// data.
std::string webp_header(std::uint32_t w, std::uint32_t h) {
  return "RIFF" + le(22, 4) + "WEBPVP8X" + le(10, 4) + le(0, 4) + le(w - 1, 3) + le(h - 1, 3);
}

TEST(Probe, PicturesLargerThanTheEditorTakesAreRefusedWithTheirSizeAndTheLimit) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* size;  // null: the picture is not refused for its size
  };
  // Each limit is passed on its own: 20000 x 20000 is 400 megapixels with sides under 65535, while
  // 200000 x 1000 is only 200 megapixels but has too long a side. A zero size gets a different
  // message.
  const Case cases[] = {
      {"huge.png", png_header(20000, 20000), "20000 \u00d7 20000"},
      {"wide.png", png_header(200000, 1000), "200000 \u00d7 1000"},
      {"huge.jpg", jpeg_header(20000, 20000), "20000 \u00d7 20000"},
      {"huge.webp", webp_header(20000, 20000), "20000 \u00d7 20000"},
      {"empty-size.png", png_header(0, 0), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = ProbeMedia::file(c.name);
    // The temporary stream closes at the end of this statement, so probe reads a complete file.
    // TearDown removes it with the folder.
    std::ofstream(file, std::ios::binary) << c.bytes;
    const auto info = probe(file);
    ASSERT_FALSE(info.has_value());
    EXPECT_EQ(info.error().kind(), ProbeError::Kind::Unsupported);
    if (c.size == nullptr) {
      EXPECT_EQ(info.error().message(), "unsupported: zero image dimensions");
      continue;
    }
    EXPECT_EQ(info.error().message(),
              std::string("unsupported: image is ") + c.size +
                  " pixels, larger than the editor takes (at most 250 megapixels and 65535 "
                  "pixels a side)");
  }
}

TEST(DeclaredPictureSize, ReadsTheHeadersOfEachKind) {
  const std::pair<const char*, PictureSize> made[] = {
      {"alpha.png", {40, 30}}, {"vga.jpg", {640, 480}},         {"camera.jpeg", {4000, 3000}},
      {"progressive.jpg", {640, 480}}, {"pic.Webp", {40, 30}}, {"vga.webp", {640, 480}},
  };
  for (const auto& [name, size] : made) {
    const auto declared = declared_picture_size(ProbeMedia::file(name));
    ASSERT_TRUE(declared) << name;
    EXPECT_EQ(declared->width, size.width) << name;
    EXPECT_EQ(declared->height, size.height) << name;
  }
  // A video, text under a picture's name, an empty file and a missing one all give no size rather
  // than a wrong one.
  for (const char* other : {"video.mp4", "text.png", "empty.mp4", "missing.png"}) {
    EXPECT_FALSE(declared_picture_size(ProbeMedia::file(other))) << other;
  }
}

TEST(Probe, UrlsAreTakenAsLocalFileNames) {
  // Each starts with the name of an FFmpeg protocol. Taken as a relative path, none of them names
  // an existing file, hence Open.
  for (const char* url : {"http://127.0.0.1:9/video.mp4", "concat:a.mp4|b.mp4",
                          "subfile:,start,0,end,1,:/etc/passwd"}) {
    const auto info = probe(url);
    ASSERT_FALSE(info.has_value()) << url;
    EXPECT_EQ(info.error().kind(), ProbeError::Kind::Open) << url;
  }
}

TEST(Probe, FileWithoutPictureOrSound) {
  // The container opens, but subtitles are all it holds, so the error is Unsupported and not Open.
  const auto info = probe(ProbeMedia::file("subs.mkv"));
  ASSERT_FALSE(info.has_value());
  EXPECT_EQ(info.error().message(), "unsupported: no video or audio stream found");
}

TEST(Probe, PathMustBeUtf8) {
  // The byte ff never occurs in UTF-8. No such file exists either, so getting InvalidPath instead
  // of Open shows that the path is checked before the file is looked for.
  const auto info = probe(ProbeMedia::dir() / "bad\xff.mp4");
  ASSERT_FALSE(info.has_value());
  EXPECT_EQ(info.error(), ProbeError::invalid_path());
  EXPECT_EQ(info.error().message(), "path is not valid UTF-8");
}
