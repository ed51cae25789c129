#include "video/video_media.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <vector>

#include "video/track_matrix.hpp"

namespace tarvane::decoder::video::testing {

namespace {

class VideoMedia : public ::testing::Environment {
 public:
  void TearDown() override {
    if (!dir().empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir(), ec);
    }
  }
  static std::filesystem::path& dir() {
    static std::filesystem::path path;
    return path;
  }
};

[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new VideoMedia);

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of a JPEG file with an EXIF block whose orientation tag is `value`.
void with_exif_orientation(const std::string& from, const std::string& to, int value) {
  const std::string jpeg = read_file(from);
  // "Exif", then a little-endian TIFF header and one directory holding the one tag
  // (0x0112, SHORT, count 1).
  const std::string tiff{"II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0", 18};
  std::string payload = std::string("Exif\0\0", 6) + tiff;
  payload += static_cast<char>(value);
  payload += std::string(7, '\0');  // rest of the value, no next directory
  const std::size_t length = payload.size() + 2;
  const std::string segment = std::string("\xff\xe1") + static_cast<char>(length >> 8) +
                              static_cast<char>(length & 0xff) + payload;
  std::ofstream(to, std::ios::binary) << jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// Runs the ffmpeg commands side by side (each is tiny but starts a process),
// then checks that each made its file.
void run_all(const std::vector<std::pair<std::string, std::string>>& jobs) {
  std::string script;
  for (const auto& [command, output] : jobs) script += "(" + command + " " + output + ") & ";
  script += "wait";
  if (std::system(script.c_str()) != 0) ADD_FAILURE() << "fixture commands failed";
  for (const auto& [command, output] : jobs) {
    std::error_code ec;
    if (std::filesystem::file_size(output, ec) == 0 || ec) {
      ADD_FAILURE() << "fixture command made nothing: " << command << " " << output;
    }
  }
}

// 32x16, black with a red top-left quarter; `timing` adds the colour source's
// rate and duration.
std::string quarter(const std::string& timing) {
  return "color=c=black:s=32x16" + timing +
         ",drawbox=x=0:y=0:w=16:h=8:color=red:t=fill,format=yuv420p";
}

void make_all(const std::filesystem::path& dir) {
  const std::string ff = "ffmpeg -hide_banner -loglevel error -nostdin -y ";
  const std::string d = dir.string() + "/";
  const std::string grey =
      "-f lavfi -i color=c=black:s=64x48:r=25:d=2,format=yuv420p,geq=lum=16+4*N:cb=128:cr=128 ";
  const std::string h264 =
      "-c:v libx264 -pix_fmt yuv420p -g 12 -bf 3 -x264-params scenecut=0:keyint_min=12 -crf 10 ";
  const std::string one_key =
      "-f lavfi -i color=c=black:s=32x24:r=10:d=4,format=yuv420p,geq=lum=16+4*N:cb=128:cr=128 "
      "-c:v libx264 -g 250 -x264-params scenecut=0 -crf 10 ";
  const std::string ten_s_keys =
      "-f lavfi -i "
      "\"color=c=black:s=32x24:r=10:d=30,format=yuv420p,geq=lum=16+4*floor(N/10):cb=128:cr=128\" "
      "-c:v libx264 -g 100 -x264-params scenecut=0 -crf 10 ";
  run_all({
      {ff + grey + h264, d + "grey.mp4"},
      // The same stream setup with other pictures: frame N has luma 216 - 4N.
      {ff +
           "-f lavfi -i "
           "color=c=black:s=64x48:r=25:d=2,format=yuv420p,geq=lum=216-4*N:cb=128:cr=128 " +
           h264,
       d + "fall.mp4"},
      // Moving pictures, so the encoder uses its B-pictures.
      {ff + "-f lavfi -i testsrc2=s=64x48:r=25:d=2 " + h264, d + "motion.mp4"},
      {ff + grey + h264, d + "grey.mkv"},
      // Variable frame rate: picture N at 0.05 N s, and 0.02 s later for odd
      // N (gaps of 70 and 30 ms), luma 16 + 4N.
      {ff +
           "-f lavfi -i "
           "\"color=c=black:s=64x48:r=20:d=2,format=yuv420p,geq=lum=16+4*N:cb=128:cr=128,"
           "settb=1/90000,setpts='(0.05*N+0.02*mod(N,2))/TB'\" -fps_mode vfr -enc_time_base "
           "1:90000 "
           "-video_track_timescale 90000 " +
           h264,
       d + "vfr.mp4"},
      {ff + grey + h264, d + "grey.mov"},
      {ff + grey + h264 + "-f mpegts -output_ts_offset 10 ", d + "grey.ts"},
      {ff + grey + "-c:v libvpx-vp9 -deadline realtime -g 12 -crf 10 -b:v 0 ", d + "grey.webm"},
      // Capture and camera containers: uncompressed AVI, MPEG-2 with
      // B-pictures in MXF.
      {ff + grey + "-c:v rawvideo -pix_fmt yuv420p ", d + "grey.avi"},
      {ff + grey + "-c:v mpeg2video -g 12 -bf 2 -q:v 2 ", d + "grey.mxf"},
      // 10-bit HEVC, as phones record.
      {ff + grey +
           "-c:v libx265 -pix_fmt yuv420p10le -x265-params "
           "log-level=error:keyint=12:min-keyint=12:bframes=3 "
           "-crf 4 -tag:v hvc1 ",
       d + "grey10.mov"},
      // 10 s at 5 fps, one keyframe a second: the thumbnail comes from 1 s (frame 5).
      {ff +
           "-f lavfi -i "
           "color=c=black:s=32x24:r=5:d=10,format=yuv420p,geq=lum=16+4*N:cb=128:cr=128 " +
           "-c:v libx264 -g 5 -bf 0 -x264-params scenecut=0 -crf 10 ",
       d + "ten.mp4"},
      // 20 s at 10 fps with one keyframe, at its start, as a screen
      // recorder's long groups of pictures: each second has its own grey
      // (luma 16 + 4 × the second).
      {ff +
           "-f lavfi -i "
           "\"color=c=black:s=32x24:r=10:d=20,format=yuv420p,geq=lum=16+4*floor(N/"
           "10):cb=128:cr=128\" " +
           "-c:v libx264 -g 250 -bf 2 -x264-params scenecut=0 -crf 10 ",
       d + "long_gop.mp4"},
      // Transport streams with keyframes far apart, as a recorder writes
      // them: 4 s at 10 fps with one keyframe (frame N at luma 16 + 4N),
      // with the muxer's start (1.6 s) and from near zero (0.2 s); 30 s at
      // 10 fps with a keyframe every 10 s (each second its own grey, luma
      // 16 + 4 × the second), and the same stream in MP4.
      {ff + one_key + "-f mpegts ", d + "one_key.ts"},
      {ff + one_key + "-f mpegts -muxdelay 0 -muxpreload 0 ", d + "one_key_zero.ts"},
      {ff + ten_s_keys + "-f mpegts ", d + "ten_s_keys.ts"},
      {ff + ten_s_keys, d + "ten_s_keys.mp4"},
      {ff + "-f lavfi -i testsrc=s=320x180:r=25:d=1 -c:v libx264 -pix_fmt yuv420p ",
       d + "wide.mp4"},
      // HDR10 (PQ, BT.2020, 10-bit HEVC) made by zscale from a flat SDR
      // colour, SDR white at 203 nits.
      {ff + "-f lavfi -i color=c=0xC03020:s=64x48:r=25:d=1,format=gbrp -vf "
            "zscale=tin=709:pin=709:min=gbr:rin=full:t=linear:npl=203:p=709,format=gbrpf32le,"
            "zscale=tin=linear:pin=709:min=gbr:p=2020:t=smpte2084:m=2020_ncl:r=limited:npl=203,"
            "format=yuv420p10le -c:v libx265 -x265-params log-level=error -crf 4 -color_primaries "
            "bt2020 "
            "-color_trc smpte2084 -colorspace bt2020nc ",
       d + "pq.mp4"},
      {ff + "-f lavfi -i testsrc=s=64x48:r=25:d=0.4 -c:v libx264 -pix_fmt yuv422p ",
       d + "yuv422.mkv"},
      {ff + "-f lavfi -i testsrc=s=64x48:r=25:d=0.4 -c:v png -pix_fmt rgba ", d + "rgba.mkv"},
      // The matrix as the file says it, or as its size says it.
      {ff + "-f lavfi -i testsrc=s=64x48:r=25:d=0.4 -c:v libx264 -pix_fmt yuv420p -colorspace "
            "bt709 ",
       d + "bt709.mkv"},
      {ff + "-f lavfi -i testsrc=s=1280x720:r=25:d=0.12 -c:v libx264 -preset ultrafast -pix_fmt "
            "yuv420p ",
       d + "hd.mkv"},
      {ff + "-f lavfi -i testsrc=s=64x48:r=25:d=0.4 -c:v libx265 -x265-params log-level=error "
            "-pix_fmt yuv420p10le -color_range pc -colorspace bt709 ",
       d + "full10.mkv"},
      {ff + "-f lavfi -i color=c=red:s=1280x720:r=25:d=0.12 -c:v png -pix_fmt rgb24 ",
       d + "red_rgb.mkv"},
      {ff + "-f lavfi -i testsrc=s=64x48:r=25:d=0.4 -c:v mjpeg -pix_fmt yuvj420p ",
       d + "mjpeg.mov"},
      {ff + "-f lavfi -i testsrc=s=64x47:r=25:d=0.4 -c:v rawvideo -pix_fmt nv12 ",
       d + "nv12odd.mkv"},
      {ff + "-f lavfi -i testsrc=s=65x37:r=25:d=0.4 -c:v libvpx-vp9 -deadline realtime ",
       d + "odd.webm"},
      {ff + "-f lavfi -i color=c=red@0.5:s=40x30,format=rgba -frames:v 1 ", d + "alpha.png"},
      {ff + "-f lavfi -i color=c=blue:s=40x30 -frames:v 1 ", d + "photo.jpg"},
      {ff + "-f lavfi -i color=c=green:s=40x30 -frames:v 1 -c:v libwebp ", d + "pic.webp"},
      {ff + "-f lavfi -i sine=d=0.5 ", d + "tone.wav"},
      // Pictures that show how they are turned.
      {ff + "-f lavfi -i " + quarter(":r=25:d=1") + " -c:v libx264 -pix_fmt yuv420p ",
       d + "quarter.mp4"},
      {ff + "-f lavfi -i " + quarter(":r=25:d=1") +
           " -c:v libx265 -pix_fmt yuv420p10le -x265-params log-level=error -crf 4 -tag:v hvc1 ",
       d + "quarter10.mp4"},
      {ff + "-f lavfi -i " + quarter("") + " -frames:v 1 -pix_fmt yuvj420p ", d + "quarter.jpg"},
      // Flat pictures at 50 a second, each 40 levels brighter than the one
      // before (five steps, then again from the first), woven into fields:
      // each picture's two fields stand apart by 40 or 160 levels, as a
      // moving scene's do. Stored interlaced, and as progressive pictures of
      // the same lines.
      {ff + "-f lavfi -i "
            "'color=c=black:s=64x48:r=50:d=0.4,format=yuv420p,geq=lum=16+40*mod(N\\,5):cb=128:cr="
            "128,"
            "tinterlace=mode=interleave_top,setfield=tff' -c:v libx264 -qp 0 -flags +ildct+ilme "
            "-x264opts tff=1 ",
       d + "fields.mp4"},
      {ff + "-f lavfi -i "
            "'color=c=black:s=64x48:r=50:d=0.4,format=yuv420p,geq=lum=16+40*mod(N\\,5):cb=128:cr="
            "128,"
            "tinterlace=mode=interleave_top,setfield=prog' -c:v libx264 -qp 0 ",
       d + "lines.mp4"},
      // The same picture stored anamorphic: 24 × 16 pixels shown 4:3 wide.
      {ff + "-f lavfi -i " + quarter(":r=25:d=1") +
           ",scale=24:16,setsar=4/3 -c:v libx264 -pix_fmt yuv420p ",
       d + "anamorphic.mp4"},
      {ff + "-f lavfi -i " + quarter(":r=25:d=1") +
           ",scale=24:16,setsar=4/3 -c:v libx265 -pix_fmt yuv420p10le -x265-params log-level=error "
           "-crf 4 "
           "-tag:v hvc1 ",
       d + "anamorphic10.mp4"},
  });
  // Track matrices in 16.16 (the last value 2.30), stored point (p, q) shown
  // at (a·p + c·q, b·p + d·q).
  constexpr std::int32_t one = 0x10000;
  constexpr std::int32_t w = 0x40000000;
  const std::pair<const char*, std::array<std::int32_t, 9>> turned[] = {
      {"rot90.mp4", test_media::quarter_turn_matrix(16)},
      {"rot180.mp4", {-one, 0, 0, 0, -one, 0, 32 * one, 16 * one, w}},
      {"rot270.mp4", {0, -one, 0, one, 0, 0, 0, 32 * one, w}},
      {"mirror.mp4", {-one, 0, 0, 0, one, 0, 32 * one, 0, w}},
      {"transposed.mp4", {0, one, 0, one, 0, 0, 0, 0, w}},
  };
  for (const auto& [name, matrix] : turned) {
    if (!test_media::with_track_matrix(d + "quarter.mp4", d + name, matrix)) {
      ADD_FAILURE() << "no track header to turn in quarter.mp4";
    }
  }
  if (!test_media::with_track_matrix(d + "anamorphic.mp4", d + "anamorphic-rot90.mp4",
                                     test_media::quarter_turn_matrix(16))) {
    ADD_FAILURE() << "no track header to turn in anamorphic.mp4";
  }
  // 10-bit, as phones record portrait video.
  if (!test_media::with_track_matrix(d + "quarter10.mp4", d + "rot90-10.mp4", test_media::quarter_turn_matrix(16))) {
    ADD_FAILURE() << "no track header to turn in quarter10.mp4";
  }
  with_exif_orientation(d + "quarter.jpg", d + "exif6.jpg", 6);
  with_exif_orientation(d + "quarter.jpg", d + "exif3.jpg", 3);
  std::ofstream(d + "empty.mp4").close();
  std::ofstream(d + "noise.mp4") << std::string(4096, '\x5a');
  {
    std::ifstream in(d + "grey.mp4", std::ios::binary);
    std::string head(700, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    std::ofstream(d + "truncated.mp4", std::ios::binary) << head;
  }
  {
    // The first half of a transport stream: packets simply stop.
    std::ifstream in(d + "grey.ts", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(d + "cut.ts", std::ios::binary) << all.substr(0, all.size() / 2);
  }
  {
    // The middle fifth of each container overwritten with junk.
    for (const char* name : {"grey.mp4", "grey.ts", "grey.webm"}) {
      std::ifstream in(d + name, std::ios::binary);
      std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::fill(all.begin() + static_cast<std::ptrdiff_t>(all.size() * 2 / 5),
                all.begin() + static_cast<std::ptrdiff_t>(all.size() * 3 / 5), '\x5a');
      std::ofstream(d + "damaged-" + name, std::ios::binary) << all;
    }
  }
  // Right content, wrong extension.
  std::filesystem::copy_file(d + "grey.mp4", d + "movie.png");
  std::filesystem::copy_file(d + "alpha.png", d + "picture.mp4");
  ::mkfifo((d + "pipe.mp4").c_str(), 0600);
}

}  // namespace

std::filesystem::path media_dir() {
  static std::once_flag once;
  std::call_once(once, [] {
    char pattern[] = "/tmp/tarvane-video-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
      ADD_FAILURE() << "cannot make a temporary folder";
      return;
    }
    VideoMedia::dir() = pattern;
    make_all(VideoMedia::dir());
  });
  return VideoMedia::dir();
}

int frame_of_luma(double luma) { return static_cast<int>(std::lround((luma - 16.0) / 4.0)); }

}  // namespace tarvane::decoder::video::testing
