// A refused import or relink tells the user which file and why, the same
// for both: a folder, a device or a pipe, a file they may not read, an empty
// file or one without a sound or a picture in it, media of a kind the editor
// does not open, or one that is not media or is damaged or cut short.

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "worker_fixture.hpp"
#include "workers/import_failure.hpp"

namespace tarvane::workers::test {
namespace {

class ImportFailureTest : public WorkerTest {
 protected:
  struct Refused {
    std::filesystem::path path;
    const char* reason;
  };
  // Files the editor cannot take, each with the reason the user is told.
  std::vector<Refused> refused_files() {
    std::filesystem::create_directories(dir_ / "folder.mp4");
    { std::ofstream(dir_ / "empty.mp4"); }
    { std::ofstream(dir_ / "corrupt.mp4", std::ios::binary) << std::string(4096, '\x5a') << "not a movie"; }
    EXPECT_EQ(::mkfifo((dir_ / "pipe.mp4").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir_ / "loop.mp4", dir_ / "loop.mp4");
    // Media of kinds FFmpeg reads and the editor does not open.
    const auto make = [this](const std::string& args, const char* name) {
      const std::string command =
          "ffmpeg -nostdin -loglevel error -y -f lavfi -i " + args + " " + (dir_ / name).string();
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
    };
    make("testsrc=s=64x48:r=25:d=1 -c:v wmv2", "clip.wmv");
    make("testsrc=s=64x48 -frames:v 1", "scan.bmp");
    make("testsrc=s=64x48:r=25:d=1 -c:v mpeg2video -f vob", "dvd.vob");
    make("testsrc=s=64x48:r=25:d=1 -c:v mpeg4 -bf 2", "xvid.avi");
    make("testsrc=s=40x30:r=5:d=1 -loop 0", "anim.webp");
    // Of a length, but with no sound or pictures in it.
    make("anullsrc=r=48000:cl=mono -frames:a 0 -c:a pcm_s16le", "silence.wav");
    make("anullsrc=r=48000:cl=mono -frames:a 0 -c:a flac", "silence.flac");
    make("testsrc=s=64x48:r=25 -frames:v 0 -c:v mjpeg", "blank.avi");
    // A sound whose header tells its length, cut right after the header.
    make("sine=r=48000:d=0.5 -c:a flac", "header-only.flac");
    {
      const std::filesystem::path flac = dir_ / "header-only.flac";
      std::string bytes(std::filesystem::file_size(flac), '\0');
      std::ifstream(flac, std::ios::binary)
          .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      // "fLaC", then metadata blocks of a 4-byte head (last-block bit, type,
      // 24-bit length) each: the sound's frames begin after the last.
      std::size_t at = 4;
      bool last = false;
      while (!last && at + 4 <= bytes.size()) {
        const auto head = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        last = (head[0] & 0x80) != 0;
        at += 4 + ((std::size_t{head[1]} << 16) | (std::size_t{head[2]} << 8) | head[3]);
      }
      EXPECT_LT(at, bytes.size());
      if (at < bytes.size()) std::filesystem::resize_file(flac, at);
    }
    // Cut to their first half, as a copy that stopped: one made for the web
    // keeps its index, which lists the pictures that went.
    for (const auto& [args, name] :
         {std::pair{"testsrc=s=64x48:r=25:d=4 -movflags +faststart", "web.mp4"},
          std::pair{"testsrc=s=64x48:r=25:d=4", "camera.mp4"}}) {
      make(args, name);
      std::filesystem::resize_file(dir_ / name, std::filesystem::file_size(dir_ / name) / 2);
    }
    return {
        {dir_ / "folder.mp4", "it is a folder, not a file"},
        {dir_ / "empty.mp4", "the file is empty"},
        {dir_ / "corrupt.mp4", "it is not a media file, or it is damaged"},
        {dir_ / "gone.mp4", "the file doesn't exist"},
        {dir_ / "pipe.mp4", "it is a pipe, not a file"},
        {"/dev/zero", "it is a device, not a file"},
        {dir_ / "loop.mp4", "Too many levels of symbolic links"},
        {dir_ / "clip.wmv", "Tarvane doesn't open ASF files"},
        {dir_ / "scan.bmp", "Tarvane doesn't open BMP image files"},
        {dir_ / "dvd.vob", "Tarvane doesn't open MPEG-PS files"},
        {dir_ / "xvid.avi",
         "unsupported: its pictures are stored out of order in AVI (as DivX and Xvid write them)"},
        {dir_ / "anim.webp", "Tarvane doesn't open animated WebP pictures"},
        {dir_ / "silence.wav", "the file holds no sound"},
        {dir_ / "silence.flac", "the file holds no sound"},
        {dir_ / "blank.avi", "the file holds no pictures"},
        {dir_ / "header-only.flac", "the file holds no sound"},
        {dir_ / "web.mp4", "the file is cut short (its pictures end at 0.3 s of 4.0 s)"},
        {dir_ / "camera.mp4", "it is not a media file, or it is damaged"},
    };
  }
};

TEST_F(ImportFailureTest, EachRefusedFileIsReportedWithItsReasonAndNothingEntersThePool) {
  for (const auto& c : refused_files()) {
    poster->clear();
    run(cmd::ImportMedia{c.path.string()});
    const auto failures = poster->all<post::ImportFailed>();
    ASSERT_EQ(failures.size(), 1u) << c.path;
    EXPECT_EQ(failures[0].path, c.path.string());
    EXPECT_EQ(failures[0].reason, c.reason) << c.path;
    EXPECT_EQ(poster->count<post::Projection>(), 0u) << c.path;
  }
  EXPECT_TRUE(engine->project().media_pool.empty());
}

TEST_F(ImportFailureTest, ARelinkToARefusedFileSaysTheImportsReasonAndKeepsTheMedia) {
  const models::MediaId media = add_media();
  const models::MediaSource before = *engine->project().media(media);
  for (const auto& c : refused_files()) {
    poster->clear();
    run(cmd::RelinkMedia{id(media), c.path});
    const auto errors = poster->all<post::SessionError>();
    ASSERT_EQ(errors.size(), 1u) << c.path;
    EXPECT_EQ(errors[0].message, "Couldn't relink to " + c.path.string() + ": " + c.reason);
    EXPECT_EQ(*engine->project().media(media), before) << c.path;
  }
}

// A file the editor opens, but of another kind than the item's: the clips
// would lose their pictures or their sound, and a relink is not undone.
TEST_F(ImportFailureTest, ARelinkToAFileOfAnotherKindIsRefusedInWords) {
  const auto make = [this](const std::string& args, const char* name) {
    const std::string command =
        "ffmpeg -nostdin -loglevel error -y " + args + " " + (dir_ / name).string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir_ / name;
  };
  const auto sound = make("-f lavfi -i sine=d=1", "recorder.wav");
  const auto silent = make("-f lavfi -i testsrc=s=64x48:r=25:d=1 -an", "silent.mp4");
  struct Case {
    models::MediaId media;
    std::filesystem::path file;
    const char* reason;
  };
  for (const Case& c : {Case{add_media(3000, true), sound,
                             "it has sound only, and the clips that use it show pictures"},
                        Case{add_media(3000, true, 0), silent,
                             "it has no sound, and the clips that use it play sound"}}) {
    const models::MediaSource before = *engine->project().media(c.media);
    poster->clear();
    run(cmd::RelinkMedia{id(c.media), c.file});
    const auto errors = poster->all<post::SessionError>();
    ASSERT_EQ(errors.size(), 1u) << c.file;
    EXPECT_EQ(errors[0].message, "Couldn't relink to " + c.file.string() + ": " + c.reason);
    EXPECT_EQ(*engine->project().media(c.media), before) << c.file;
  }
}

// Reading is never refused to root, under which the tests run in CI, so the
// refusal is judged from the facts the file system would give.
TEST(ImportFailureReason, ARefusedReadOrLookUpIsAMatterOfPermission) {
  const auto failed_open = engine::EngineError::probe("failed to open media");
  for (const std::errc refusal : {std::errc::permission_denied, std::errc::operation_not_permitted}) {
    probe::FileFacts unreadable;
    unreadable.open_error = std::make_error_code(refusal);
    EXPECT_EQ(import_failure_reason("/nowhere/a.mp4", unreadable, failed_open),
              "you don't have permission to read it");
    probe::FileFacts hidden;
    hidden.status_error = std::make_error_code(refusal);
    EXPECT_EQ(import_failure_reason("/nowhere/a.mp4", hidden, failed_open),
              "you don't have permission to read it");
  }
}

TEST_F(ImportFailureTest, AFileWithoutReadPermissionIsReportedSoForAnOrdinaryUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may read any file";
  const auto path = dir_ / "locked.mp4";
  { std::ofstream(path) << "data"; }
  std::filesystem::permissions(path, std::filesystem::perms::none);
  run(cmd::ImportMedia{path.string()});
  const auto failures = poster->all<post::ImportFailed>();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].reason, "you don't have permission to read it");
}

TEST(ImportFailureReason, AReadableMediaFileKeepsTheEnginesOwnReason) {
  probe::FileFacts fine;
  fine.size = 1000;
  EXPECT_EQ(import_failure_reason("/nowhere/a.mp4", fine,
                                  engine::EngineError::import("video has zero duration")),
            "video has zero duration");
  EXPECT_EQ(import_failure_reason(
                "/nowhere/a.mp4", fine,
                engine::EngineError::probe("unsupported: no video or audio stream found")),
            "unsupported: no video or audio stream found");
}

}  // namespace
}  // namespace tarvane::workers::test
