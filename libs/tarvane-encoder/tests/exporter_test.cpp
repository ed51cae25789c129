/*
 * Exports small synthetic movies through Exporter and judges them by what lands on disk: stream
 * fields read back with ffprobe, raw bytes, the number of folder entries and exact error texts. An
 * export runs as open, then write_video and write_audio, then finish, and the tests also leave
 * that path early by dropping, abandoning or being refused. Test files live in a TempDir that is
 * removed when its test ends. Pictures come from make_frame or from an ffmpeg test source, and
 * both are repeatable, so whole movies can be compared byte for byte. The last two tests need no
 * export: they check the order of the H.264 encoder candidates and the wording of EncoderError.
 */
#include "tarvane/encoder/exporter.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <sstream>
#include <thread>

#include "tarvane/encoder/h264_encoder.hpp"
#include "tarvane/support/temporary_files.hpp"
#include "tarvane/testing/unprivileged.hpp"

using namespace tarvane::encoder;
namespace fs = std::filesystem;

namespace {

// A folder of its own for one test, removed with its contents when the object goes. The process id
// keeps test programs running side by side apart, and the counter keeps folders within one process
// apart.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("tarvane-encoder-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing, since an
    // exception leaving a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // An empty name gives the folder itself with a trailing separator, which is how the tests count
  // its entries or change its mode.
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Returns what the command prints on standard output. The exit status is dropped and a pipe that
// fails to open gives an empty string, so callers must judge success by the text or by the files
// made.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

// key=value lines of ffprobe for one stream.
std::map<std::string, std::string> probe_stream(const fs::path& file, const char* stream) {
  // With -count_frames ffprobe decodes the stream and counts what comes out, so nb_read_frames
  // tells of frames that really decode, not of a number in the header. The path stands in single
  // quotes in the shell command and so must not hold one itself.
  const std::string out = run(fmt::format(
      "ffprobe -v error -count_frames -select_streams {} -show_entries "
      "stream=codec_name,pix_fmt,width,height,r_frame_rate,nb_read_frames,sample_rate,channels,duration "
      "-of default=noprint_wrappers=1 '{}'",
      stream, file.string()));
  // A field ffprobe did not print is absent here. Reading it with [] then yields an empty string,
  // which fails a text comparison but makes std::stod throw.
  std::map<std::string, std::string> fields;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (auto eq = line.find('='); eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
  return fields;
}

// One 4:2:0 picture in three planes without row padding; u and v have half the width and half the
// height of y.
struct Yuv {
  std::vector<std::uint8_t> y, u, v;
};

// Both sizes must be even for the chroma planes to cover the picture: 64x48 gives 3072 luma bytes
// and 768 in each chroma plane. Chroma is flat, and the index shifts the luma pattern, so
// successive frames differ.
Yuv make_frame(std::uint32_t w, std::uint32_t h, int index) {
  Yuv f{std::vector<std::uint8_t>(w * h), std::vector<std::uint8_t>(w / 2 * (h / 2), 90),
        std::vector<std::uint8_t>(w / 2 * (h / 2), 160)};
  // Luma stays within 16..215 because the remainder is at most 199. For column 2, row 1, index 3
  // the sum is 6 + 1 + 12 = 19, giving 35.
  for (std::uint32_t r = 0; r < h; ++r)
    for (std::uint32_t c = 0; c < w; ++c) f.y[r * w + c] = static_cast<std::uint8_t>(16 + (c * 3 + r + index * 4) % 200);
  return f;
}

// The base that tests vary. Hardware is preferred here, so opening an export also goes through the
// fallback to software on a machine without a usable hardware encoder.
EncoderSettings settings_64x48(bool audio) {
  EncoderSettings s;
  s.audio = audio;
  s.sample_rate = 48'000;
  s.bit_rate = 500'000;
  s.width = 64;
  s.height = 48;
  s.fps_num = 25;
  s.fps_den = 1;
  s.prefer_hardware = true;
  s.crf = 23;
  return s;
}

TEST(Exporter, WritesAnMp4WithH264AndAacStereo) {
  TempDir tmp;
  const auto out = tmp / "movie.mp4";
  auto exporter = Exporter::open(out, settings_64x48(true));
  ASSERT_TRUE(exporter.has_value()) << exporter.error();
  // No hardware encoder opens here: the software encoder takes over.
  EXPECT_STREQ(exporter->video_encoder_name(), "libx264");

  // Counts stereo frames over the whole movie, not per picture, so the sine runs on without a jump
  // from one audio buffer to the next.
  std::int64_t samples_done = 0;
  for (int i = 0; i < 25; ++i) {
    // Every other frame arrives at half size and is scaled up.
    const std::uint32_t w = i % 2 ? 32 : 64, h = i % 2 ? 24 : 48;
    auto f = make_frame(w, h, i);
    ASSERT_TRUE(exporter->write_video(w, h, f.y, f.u, f.v).has_value()) << i;
    // Multiplying before dividing keeps the target exact: 1920 after the first picture, 3840 after
    // the second and 48000 after the last, one second of sound beside 25 pictures.
    const std::int64_t target = (i + 1) * 48'000 / 25;
    std::vector<float> audio;
    for (; samples_done < target; ++samples_done) {
      // The right channel is the left one negated, so the two differ and mixing them to mono would
      // cancel the tone.
      const float s = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * samples_done / 48'000.0));
      audio.push_back(s);
      audio.push_back(-s);
    }
    ASSERT_TRUE(exporter->write_audio(audio).has_value()) << i;
  }
  auto stats = exporter->finish();
  ASSERT_TRUE(stats.has_value()) << stats.error();
  // The size reported is that of the settings, although every odd-numbered frame came in at 32x24.
  EXPECT_EQ(*stats, (ExportStats{25, 64, 48}));
  // Calling finish again is allowed and returns the same stats.
  auto again = exporter->finish();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, *stats);

  auto video = probe_stream(out, "v:0");
  EXPECT_EQ(video["codec_name"], "h264");
  EXPECT_EQ(video["pix_fmt"], "yuv420p");
  EXPECT_EQ(video["width"], "64");
  EXPECT_EQ(video["height"], "48");
  EXPECT_EQ(video["r_frame_rate"], "25/1");
  EXPECT_EQ(video["nb_read_frames"], "25");
  EXPECT_NEAR(std::stod(video["duration"]), 1.0, 0.001);

  // x264 keeps its closed groups of pictures: every keyframe is a clean cut point.
  std::ifstream file(out, std::ios::binary);
  // x264 writes its options as plain text into the video stream, so a search through the raw file
  // finds them without a parser.
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_NE(bytes.find("open_gop=0"), std::string::npos);

  auto audio = probe_stream(out, "a:0");
  EXPECT_EQ(audio["codec_name"], "aac");
  EXPECT_EQ(audio["sample_rate"], "48000");
  EXPECT_EQ(audio["channels"], "2");
  // The tolerance is wider than for video because AAC codes blocks of 1024 samples, and 48000
  // samples are 46.875 blocks, so the track need not end exactly at one second.
  EXPECT_NEAR(std::stod(audio["duration"]), 1.0, 0.05);
}

TEST(Exporter, RefusesBadSettingsAndBadInput) {
  TempDir tmp;
  // A case breaks one setting and names the full error text expected for it.
  struct Case {
    const char* name;
    std::function<void(EncoderSettings&)> change;
    std::string text;
  };
  const Case cases[] = {
      {"odd height", [](auto& s) { s.height = 1081; }, "unsupported: export dimensions must be non-zero and even"},
      {"zero width", [](auto& s) { s.width = 0; }, "unsupported: export dimensions must be non-zero and even"},
      {"zero fps denominator", [](auto& s) { s.fps_den = 0; }, "unsupported: export frame rate must be positive"},
      {"negative fps", [](auto& s) { s.fps_num = -30; }, "unsupported: export frame rate must be positive"},
      {"zero sample rate", [](auto& s) { s.sample_rate = 0; }, "unsupported: zero audio sample rate"},
  };
  for (const auto& c : cases) {
    // Starting from fresh settings keeps one case's change out of the next, so the error belongs
    // to a single bad value.
    auto s = settings_64x48(true);
    c.change(s);
    auto e = Exporter::open(tmp / "bad.mp4", s);
    ASSERT_FALSE(e.has_value()) << c.name;
    EXPECT_EQ(e.error().message(), c.text) << c.name;
    EXPECT_FALSE(fs::exists(tmp / "bad.mp4")) << c.name;
  }

  auto exporter = Exporter::open(tmp / "ok.mp4", settings_64x48(true));
  ASSERT_TRUE(exporter.has_value());
  const float three[3] = {0, 0, 0};
  // Three floats are one and a half stereo frames.
  EXPECT_EQ(exporter->write_audio(three).error().message(),
            "unsupported: audio buffer is not whole interleaved stereo frames");
  auto f = make_frame(64, 48, 0);
  // The planes are those of a 64x48 picture: 3072 luma bytes where 64x46 needs 2944. Planes too
  // large are refused just as planes too small would be.
  EXPECT_EQ(exporter->write_video(64, 46, f.y, f.u, f.v).error().message(),
            "unsupported: yuv plane sizes mismatch for 64x46");
  // Luma is cut to the 3024 bytes that 63x48 needs, so it is not what mismatches. The chroma
  // planes still hold 768 bytes, which is 32x24, so an odd width is not quietly rounded up to the
  // next even one.
  EXPECT_EQ(exporter->write_video(63, 48, std::span(f.y).first(63 * 48), f.u, f.v).error().message(),
            "unsupported: yuv plane sizes mismatch for 63x48");

  auto silent = Exporter::open(tmp / "silent.mp4", settings_64x48(false));
  ASSERT_TRUE(silent.has_value());
  // Two floats make one whole stereo frame, so the refusal can come only from the missing audio
  // track and not from the buffer's length.
  const float two[2] = {0, 0};
  EXPECT_EQ(silent->write_audio(two).error().message(),
            "unsupported: export was created without an audio track");
}

TEST(Exporter, WritesOnlyLocalSingleFiles) {
  TempDir tmp;
  // The name's ending selects the container, and an HLS playlist would put its media in further
  // segment files.
  auto playlist = Exporter::open(tmp / "out.m3u8", settings_64x48(false));
  ASSERT_FALSE(playlist.has_value());
  EXPECT_EQ(playlist.error().message(), "unsupported: export container must write a single file");

  // A URL is only a (missing) local folder name: nothing is sent anywhere.
  auto url = Exporter::open("udp://127.0.0.1:9/out.mp4", settings_64x48(false));
  ASSERT_FALSE(url.has_value());
  // Only the kind is compared here; the texts of write errors are pinned in the output failure
  // test.
  EXPECT_EQ(url.error().kind, EncoderError::Kind::Write);
}

// A file that cannot be opened reads as an empty string, so a comparison of two movies that are
// both missing would pass. Callers first assert that the exports finished.
std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts direct entries of any type, hidden ones and folders included, which is what makes a
// leftover temporary file show up.
std::size_t files_in(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(Exporter, FramesReadInPlaceMakeTheSameMovieAsFramesCopiedIn) {
  // The same frames, every other one at half size (scaled), lent with the
  // owner of their planes or copied in: the movies are byte for byte the
  // same, and by the end the encoder holds no owner.
  TempDir tmp;
  // Weak pointers watch the lent frames without keeping them alive, so they expire once the test
  // and the encoder have both let go.
  std::vector<std::weak_ptr<const Yuv>> lent;
  for (const bool in_place : {false, true}) {
    auto exporter = Exporter::open(tmp / (in_place ? "lent.mp4" : "copied.mp4"), settings_64x48(false));
    ASSERT_TRUE(exporter.has_value()) << exporter.error();
    for (int i = 0; i < 12; ++i) {
      const std::uint32_t w = i % 2 ? 32 : 64, h = i % 2 ? 24 : 48;
      // The test's own reference ends with this pass of the loop. From then on a lent frame lives
      // only through the owner handed to write_video.
      const auto f = std::make_shared<const Yuv>(make_frame(w, h, i));
      // The spans point into the planes of *f, so the last argument must own that same object for
      // them to stay valid while the encoder reads in place.
      auto written = in_place ? exporter->write_video(w, h, f->y, f->u, f->v, f)
                              : exporter->write_video(w, h, f->y, f->u, f->v);
      ASSERT_TRUE(written.has_value()) << written.error();
      if (in_place) lent.push_back(f);
    }
    ASSERT_TRUE(exporter->finish().has_value());
  }
  EXPECT_EQ(bytes_of(tmp / "lent.mp4"), bytes_of(tmp / "copied.mp4"));
  // Looked at after finish and after the exporter itself is gone, so an owner still alive here
  // would have been leaked.
  EXPECT_TRUE(std::ranges::all_of(lent, [](const auto& owner) { return owner.expired(); }));
}

TEST(Exporter, TheSameFramesMakeTheSameMovieHoweverFastTheyCome) {
  // Two seconds of moving pictures at 60 fps, handed over as fast as the
  // encoder takes them, then one at a time with a pause after each for its
  // threads to catch up: byte for byte the same movie, its last pictures
  // too, whose frame types and costs are decided as the encoding ends.
  TempDir tmp;
  const fs::path raw = tmp / "pictures.yuv";
  run("ffmpeg -v error -nostdin -f lavfi -i testsrc2=size=320x180:rate=60:duration=2 "
      "-pix_fmt yuv420p -f rawvideo '" +
      raw.string() + "'");
  const std::string pictures = bytes_of(raw);
  constexpr std::uint32_t w = 320, h = 180;
  // At 320x180 luma is 57600 bytes and each chroma plane 14400, so a picture takes 86400.
  constexpr std::size_t luma = std::size_t{w} * h, chroma = luma / 4, picture = luma + 2 * chroma;
  // run drops the exit status, so this is where a missing or failed ffmpeg shows. It also ensures
  // the loop below cuts the data into 120 whole pictures and reads nothing past the end.
  ASSERT_EQ(pictures.size(), 120 * picture);
  EncoderSettings settings = settings_64x48(false);
  settings.width = w;
  settings.height = h;
  settings.fps_num = 60;
  settings.crf = 18;
  for (const bool paced : {false, true}) {
    auto exporter = Exporter::open(tmp / (paced ? "paced.mp4" : "at_once.mp4"), settings);
    ASSERT_TRUE(exporter.has_value()) << exporter.error();
    for (std::size_t at = 0; at < pictures.size(); at += picture) {
      const auto* p = reinterpret_cast<const std::uint8_t*>(pictures.data() + at);
      // The planes lie one after another in the raw file: y from 0, u from 57600, v from 72000. No
      // owner is passed, so this is the copying form of write_video.
      ASSERT_TRUE(
          exporter->write_video(w, h, {p, luma}, {p + luma, chroma}, {p + luma + chroma, chroma}));
      if (paced) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(exporter->finish().has_value());
  }
  EXPECT_EQ(bytes_of(tmp / "at_once.mp4"), bytes_of(tmp / "paced.mp4"));
}

TEST(Exporter, OnlyAFinishedExportReplacesTheDestination) {
  TempDir tmp;
  auto f = make_frame(64, 48, 0);
  const fs::path out = tmp / "out.mp4";
  const std::string earlier = "an earlier export";
  // Dropped, abandoned, or refused while opening: the file that was there
  // stays byte for byte and no temporary file is left beside it.
  struct Case {
    const char* name;
    // What is done to the open exporter before its scope closes. Dropping does nothing here and
    // leaves the work to the destructor.
    std::function<void(Exporter&)> end;
  };
  const Case cases[] = {
      {"dropped", [](Exporter&) {}},
      {"abandoned", [](Exporter& e) { e.abandon(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream is a temporary that closes at the end of this statement, so the earlier content
    // is on disk before the export opens.
    std::ofstream(out, std::ios::binary) << earlier;
    {
      // The inner block matters: the exporter must be destroyed before the folder is checked, or
      // the dropped case would still find its temporary file.
      auto exporter = Exporter::open(out, settings_64x48(true));
      ASSERT_TRUE(exporter.has_value());
      ASSERT_TRUE(exporter->write_video(64, 48, f.y, f.u, f.v).has_value());
      EXPECT_EQ(files_in(tmp / ""), 2u);  // the movie is written beside it
      c.end(*exporter);
      if (std::string_view(c.name) == "abandoned") {
        EXPECT_EQ(exporter->write_video(64, 48, f.y, f.u, f.v).error().message(),
                  "unsupported: export is already finished");
      }
    }
    EXPECT_EQ(bytes_of(out), earlier);
    EXPECT_EQ(files_in(tmp / ""), 1u);
  }
  auto odd = settings_64x48(true);
  odd.sample_rate = 0;  // refused after the file was opened
  EXPECT_FALSE(Exporter::open(out, odd).has_value());
  EXPECT_EQ(bytes_of(out), earlier);
  EXPECT_EQ(files_in(tmp / ""), 1u);

  // Finished, it takes the destination's place and keeps its permissions.
  ::chmod(out.c_str(), 0640);
  auto exporter = Exporter::open(out, settings_64x48(false));
  ASSERT_TRUE(exporter.has_value());
  ASSERT_TRUE(exporter->write_video(64, 48, f.y, f.u, f.v).has_value());
  ASSERT_TRUE(exporter->finish().has_value());
  EXPECT_EQ(probe_stream(out, "v:0")["codec_name"], "h264");
  // These three bits are mode 0640 as set before the export. A newly created temporary would not
  // have that mode by default under a usual umask, so it must be carried over from the old file.
  EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(files_in(tmp / ""), 1u);
}

TEST(Exporter, ADestinationTheUserMayNotWriteIsRefusedAndKept) {
  TempDir tmp;
  // The file is made read-only while its folder is opened to everyone. Creating a temporary and
  // renaming it over the file would therefore succeed, and the refusal has to come from the mode
  // of the file itself.
  const fs::path out = tmp / "kept.mp4";
  std::ofstream(out, std::ios::binary) << "an earlier export";
  ::chmod(out.c_str(), 0444);
  ::chmod((tmp / "").c_str(), 0777);
  // Root may write anything; the refusal is for a user whom permissions bind.
  const int outcome = tarvane::testing::run_unprivileged([&] {
    auto exporter = Exporter::open(out, settings_64x48(false));
    // The result is a number that tells the failures apart: 1 when the export opened after all, 2
    // when it was refused with another text, 0 when all is as expected.
    if (exporter.has_value()) return 1;
    return exporter.error().message() == "cannot write " + out.string() + ": Permission denied" ? 0
                                                                                                : 2;
  });
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(bytes_of(out), "an earlier export");
  EXPECT_EQ(files_in(tmp / ""), 1u);
}

// Opens, writes a second of frames and finishes an export to `out`: the text
// of the first error, empty when the export was written.
std::string first_error(const fs::path& out) {
  auto exporter = Exporter::open(out, settings_64x48(false));
  if (!exporter) return exporter.error().message();
  for (int i = 0; i < 25; ++i) {
    auto f = make_frame(64, 48, i);
    // Returning here drops the unfinished exporter, which also cleans up its temporary file.
    if (auto ok = exporter->write_video(64, 48, f.y, f.u, f.v); !ok) return ok.error().message();
  }
  // Buffered bytes may reach the disk only now, so a write failure can first show in finish rather
  // than in write_video.
  auto done = exporter->finish();
  return done ? std::string() : done.error().message();
}

// The next hidden temporary the writer will fill for `target`: the counter
// of ".<name>.tarvane-<pid>-<n>@<machine>.tmp" one on.
fs::path next_temporary(const fs::path& target) {
  // Asking for a name uses up one number, so the export opened next gets the following one.
  // Nothing else may ask for a temporary in between, or the guess is off.
  const std::string name = tarvane::support::sibling_temporary(target).filename().string();
  const auto at = name.rfind('@');
  const auto dash = name.rfind('-', at);
  const unsigned n = static_cast<unsigned>(std::stoul(name.substr(dash + 1, at - dash - 1)));
  return target.parent_path() / (name.substr(0, dash + 1) + std::to_string(n + 1) + name.substr(at));
}

TEST(Exporter, OutputFailuresNameTheDestinationAndTheSystemsReason) {
  TempDir tmp;
  // A folder this user may not write in (root is bound only as "nobody").
  const fs::path locked = tmp / "locked";
  fs::create_directories(locked);
  ::chmod(locked.c_str(), 0555);
  ::chmod((tmp / "").c_str(), 0777);
  // The callback can return only an int, so the error text travels through a pipe and does not
  // depend on the callback sharing memory with the test.
  int text_pipe[2];
  ASSERT_EQ(::pipe(text_pipe), 0);
  const int outcome = tarvane::testing::run_unprivileged([&] {
    const std::string text = first_error(locked / "out.mp4");
    return ::write(text_pipe[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0
                                                                                                : 1;
  });
  ::close(text_pipe[1]);
  std::string refused;
  char buffer[512];
  // read returns 0 only once every write end is closed, so the test's own end had to be closed
  // first or this loop would wait forever.
  for (ssize_t n; (n = ::read(text_pipe[0], buffer, sizeof buffer)) > 0;)
    refused.append(buffer, static_cast<std::size_t>(n));
  ::close(text_pipe[0]);
  // Checked after the pipe is drained and closed, since a failing ASSERT leaves the test at once.
  ASSERT_EQ(outcome, 0);
  EXPECT_EQ(refused, "cannot write " + (locked / "out.mp4").string() + ": Permission denied");

  // A file where the folder should be: named.
  std::ofstream(tmp / "notes.txt") << "x";
  EXPECT_EQ(first_error(tmp / "notes.txt" / "out.mp4"),
            "cannot write " + (tmp / "notes.txt" / "out.mp4").string() + ": " +
                (tmp / "notes.txt").string() + " is a file, not a folder");

  // A folder of the movie's name: refused as the export opens, not after its last picture.
  fs::create_directories(tmp / "cut.mp4");
  // Opened directly instead of through first_error, which could not tell a refusal on opening from
  // one in finish.
  const auto opened = Exporter::open(tmp / "cut.mp4", settings_64x48(false));
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().message(), "cannot write " + (tmp / "cut.mp4").string() + ": Is a directory");

  // A full disk: the movie's bytes go to a device that is always full.
  const fs::path full = tmp / "full.mp4";
  // The link sits where the writer will create its temporary, so opening that name leads to
  // /dev/full, where every write fails with "no space left". If the name were guessed wrongly, the
  // export would succeed and the text below would be empty.
  fs::create_symlink("/dev/full", next_temporary(full));
  EXPECT_EQ(first_error(full), "no space left on the device while writing " + full.string());
  EXPECT_FALSE(fs::exists(full));
  // The count also shows that the planted link was removed along with the failed export.
  EXPECT_EQ(files_in(tmp / ""), 3u);  // locked, notes.txt and cut.mp4: nothing else is left
}

TEST(H264Encoder, CandidatesFollowTheFixedOrderWithoutRepeats) {
  auto names = [](bool hw) {
    std::vector<std::string> out;
    for (const auto& c : choose_h264_encoder(hw)) out.emplace_back(c.codec->name);
    return out;
  };
  const auto software = names(false);
  ASSERT_FALSE(software.empty());
  EXPECT_EQ(software.front(), "libx264");
  const auto hardware = names(true);
  // Hardware names this build has come before libx264; none appears twice.
  auto x264 = std::find(hardware.begin(), hardware.end(), "libx264");
  ASSERT_NE(x264, hardware.end());
  // With no hardware encoder in the build libx264 comes first and this loop has nothing to check.
  for (auto it = hardware.begin(); it != x264; ++it) EXPECT_TRUE(it->starts_with("h264_")) << *it;
  for (const auto& n : hardware) EXPECT_EQ(std::count(hardware.begin(), hardware.end(), n), 1) << n;
  // Both formats are 8-bit 4:2:0 and differ in chroma layout: YUV420P has separate u and v planes,
  // NV12 one plane with the two interleaved.
  for (const auto& c : choose_h264_encoder(true))
    EXPECT_TRUE(c.pix_fmt == AV_PIX_FMT_YUV420P || c.pix_fmt == AV_PIX_FMT_NV12);
}

TEST(EncoderError, DisplayTexts) {
  // The -1 is an error code, and these three texts do not show it.
  EXPECT_EQ(EncoderError::open(-1).message(), "failed to open media");
  EXPECT_EQ(EncoderError::muxer(-1).message(), "muxer I/O failed");
  EXPECT_EQ(EncoderError::encode(-1).message(), "encode failed");
  EXPECT_EQ(EncoderError::unsupported("x").message(), "unsupported: x");
  EXPECT_EQ(EncoderError::decoder("decode failed").message(), "decode failed");
  // AVERROR turns a system error number into FFmpeg's negative form. A plain write error ends with
  // the system's own reason.
  EXPECT_EQ(EncoderError::write(AVERROR(EROFS), "/m/x.mp4").message(),
            "cannot write /m/x.mp4: Read-only file system");
  // A used-up disk quota reads the same as a full disk instead of giving the system's text.
  EXPECT_EQ(EncoderError::write(AVERROR(EDQUOT), "/m/x.mp4").message(),
            "no space left on the device while writing /m/x.mp4");
}

}  // namespace
