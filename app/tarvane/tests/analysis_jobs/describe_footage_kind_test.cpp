// The "describe_footage" job against a chat server on loopback that decodes
// the pictures it is sent: one picture from the middle of each shot, fitted
// to 512 px, as a decodable JPEG of that shot; the lines kept with the shots
// (found first when they were not known); each failure said in words, the
// lines made before it kept; a cancel that stops it between pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "analysis_jobs/kinds/job_kinds.hpp"
#include "tarvane/ai/provider/picture_description.hpp"
#include "tarvane/testing/vision_server.hpp"

namespace tarvane::analysis_jobs {
namespace {

namespace fs = std::filesystem;
using testing::VisionServer;

// Runs the job kind directly, without queue or worker thread, on a short film that ffmpeg makes
// for each test in a directory of its own. HOME points at that directory, so the settings a test
// writes there are the ones the job finds. A successful run gives a function, which the tests
// apply to an analysis to see the resulting shots. The film's cuts, the input's duration and the
// known shots describe the same 84 frames and must be changed together.
class DescribeFootageKind : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("describe-footage-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_ / ".tarvane");
    // Copied before HOME is overwritten, since the pointer from getenv need not stay valid after
    // setenv.
    if (const char* home = std::getenv("HOME")) home_ = home;
    ::setenv("HOME", dir_.c_str(), 1);
    // Three shots at 24 fps, 640x360, each a test pattern with a box of its
    // own colour at the middle: red for 1 s, blue for 1 s, green (lime) for 1.5 s.
    const fs::path file = dir_ / "three.mp4";
    // Gives one ffmpeg input. The box covers the middle half each way, 320x180 at (160, 90), so
    // the centre of each picture is one plain colour.
    const auto shot = [](const char* pattern, const char* colour, const char* seconds) {
      return std::string("-f lavfi -i \"") + pattern + "=size=640x360:rate=24:duration=" + seconds +
             ",drawbox=x=iw/4:y=ih/4:w=iw/2:h=ih/2:color=" + colour + ":t=fill\" ";
    };
    const std::string command = "ffmpeg -nostdin -y -v error " + shot("testsrc2", "red", "1") +
                                shot("smptebars", "blue", "1") + shot("rgbtestsrc", "lime", "1.5") +
                                "-filter_complex '[0][1][2]concat=n=3:v=1:a=0' -pix_fmt yuv420p '" +
                                file.string() + "'";
    // Needs ffmpeg on the PATH. A failure here ends the set-up, and the test body is then not run.
    ASSERT_EQ(std::system(command.c_str()), 0);
    input_.media_id = 1;
    input_.path = file;
    input_.fingerprint = models::read_fingerprint(file).value_or(models::FileFingerprint{});
    input_.frame_rate = {24, 1};
    // 1 + 1 + 1.5 s at 24 fps make 24 + 24 + 36 = 84 ticks.
    input_.duration = {84, {24, 1}};
    input_.width = 640;
    input_.height = 360;
  }
  void TearDown() override {
    if (home_) ::setenv("HOME", home_->c_str(), 1);
    fs::remove_all(dir_);
  }

  void configure(const std::string& text) const {
    // Replaces the earlier settings, and the temporary stream is closed at the end of the
    // statement, so the text is on file before a job starts.
    std::ofstream(dir_ / ".tarvane" / "config.toml") << text;
  }
  // Only [vision] points at the test server; [ai] names another address, so pictures sent by way
  // of that table would not arrive.
  void configure_vision(const VisionServer& server) const {
    configure(
        "[ai]\nbase_url = \"http://127.0.0.1:9/v1\"\nmodel = \"text-only\"\n\n[vision]\nbase_url = "
        "\"" +
        server.base_url() + "\"\nmodel = \"llava\"\n");
  }
  static const JobKind& kind() {
    static const JobKind k = describe_footage_kind();
    return k;
  }
  // The stop source is taken by value, but copies share one stop state, so a request made on the
  // test's own source reaches the job.
  static std::expected<JobResult, std::string> run(const JobInput& input,
                                                   std::stop_source stop = {}) {
    JobProgress progress([](double) {}, stop.get_token(), std::chrono::milliseconds(0));
    return kind().run(input, progress);
  }
  // The third shot already has a line, so a test can tell a line that was replaced from one that
  // was left alone.
  [[nodiscard]] JobInput with_known_shots() const {
    JobInput known = input_;
    known.analysis =
        models::with_shots({}, input_.fingerprint,
                           std::vector<models::Shot>{{0, 24, 0.9F, 0.8F, {}},
                                                     {24, 48, 0.4F, 0.7F, {}},
                                                     {48, 84, 0.6F, 0.5F, "was said before"}});
    return known;
  }

  fs::path dir_;
  std::optional<std::string> home_;
  JobInput input_;
};

TEST_F(DescribeFootageKind, SendsTheMiddlePictureOfEachShotAndKeepsTheLinesWithTheShots) {
  EXPECT_TRUE(kind().unsaved);
  VisionServer server;
  configure_vision(server);
  const JobInput known = with_known_shots();
  std::vector<double> told;
  std::stop_source stop;
  JobProgress progress([&](double f) { told.push_back(f); }, stop.get_token(),
                       std::chrono::milliseconds(0));
  auto result = kind().run(known, progress);
  ASSERT_TRUE(result) << result.error();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.back(), 1.0);

  // Checked first, so that a picture the server could not accept is reported by its cause and not
  // just as a wrong count.
  ASSERT_TRUE(server.problems().empty()) << server.problems().front();
  const auto pictures = server.pictures();
  ASSERT_EQ(pictures.size(), 3U);
  const char* colours[] = {"red", "blue", "green"};
  // Fitting 640x360 to a width of 512 scales by 0.8, which gives a height of 288.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pictures[i].colour(), colours[i]) << i;
    EXPECT_EQ(pictures[i].width, 512U) << i;
    EXPECT_EQ(pictures[i].height, 288U) << i;
    EXPECT_EQ(pictures[i].text, ai::providers::kDescribeQuestion) << i;
  }
  const models::AnalysisRef analysis = (*result)(known.analysis, input_.fingerprint);
  ASSERT_NE(analysis.shots(), nullptr);
  const auto& shots = *analysis.shots();
  ASSERT_EQ(shots.size(), 3U);
  EXPECT_EQ(shots[0].description, "a red picture");
  EXPECT_EQ(shots[1].description, "a blue picture");
  // The line this shot had before is replaced when the job gets as far as the shot.
  EXPECT_EQ(shots[2].description, "a green picture");
  // The measures stay as they were found.
  EXPECT_FLOAT_EQ(shots[1].steadiness, 0.4F);
  EXPECT_EQ(shots[2].end, 84);
}

TEST_F(DescribeFootageKind, AFileNotScannedYetHasItsShotsFoundFirst) {
  VisionServer server;
  configure_vision(server);
  auto result = run(input_);
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(server.pictures().size(), 3U);
  // Applied to an empty analysis, so the shots must come from the result itself.
  const models::AnalysisRef analysis = (*result)({}, input_.fingerprint);
  ASSERT_NE(analysis.shots(), nullptr);
  const auto& shots = *analysis.shots();
  ASSERT_EQ(shots.size(), 3U);
  // An end is the first tick after the shot and equals the next start; the last shot is 36 ticks
  // long, 48 + 36 = 84.
  const std::int64_t bounds[][2] = {{0, 24}, {24, 48}, {48, 84}};
  const char* lines[] = {"a red picture", "a blue picture", "a green picture"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shots[i].start, bounds[i][0]) << i;
    EXPECT_EQ(shots[i].end, bounds[i][1]) << i;
    EXPECT_EQ(shots[i].description, lines[i]) << i;
  }
}

TEST_F(DescribeFootageKind, EveryFailureIsSaidInWords) {
  VisionServer server;
  // Requests count from 0, so this fails the second one the server gets. The first case below
  // leaves the count alone, because its settings do not name this server.
  server.fail(1, 500, "the model is overloaded");
  JobInput still = with_known_shots();
  still.is_image = true;
  const struct {
    const char* what;
    std::string config;
    JobInput input;
    std::vector<std::string> said;
  } cases[] = {
      {"no model takes pictures",
       "[ai]\nbase_url = \"http://127.0.0.1:9/v1\"\nmodel = \"text-only\"\n",
       with_known_shots(),
       {"The configured model takes no pictures: set vision = true in [ai], or add a [vision] "
        "table"}},
      {"the server fails on the second picture",
       "[ai]\nbase_url = \"" + server.base_url() + "\"\nmodel = \"llava\"\nvision = true\n",
       with_known_shots(),
       {"shot 2 of 3 (at 0:01): ", "the AI provider answered HTTP 500", "the model is overloaded"}},
      {"a still picture",
       "[ai]\nbase_url = \"" + server.base_url() + "\"\nmodel = \"llava\"\nvision = true\n",
       still,
       {"it has no moving picture"}},
  };
  for (const auto& c : cases) {
    configure(c.config);
    const auto failed = run(c.input);
    ASSERT_FALSE(failed) << c.what;
    // Looks for parts of the message, so wording around them may change without failing the test.
    for (const std::string& words : c.said)
      EXPECT_NE(failed.error().find(words), std::string::npos) << failed.error();
  }
}

TEST_F(DescribeFootageKind, AFailurePartWayKeepsTheLinesMadeBeforeIt) {
  VisionServer server;
  server.fail(1, 503, "the model is loading");
  configure_vision(server);
  const JobInput known = with_known_shots();
  std::stop_source stop;
  // Built here and not through run(), which keeps its progress object to itself: what was kept
  // before the failure is taken from that object.
  JobProgress progress([](double) {}, stop.get_token(), std::chrono::milliseconds(0));
  const auto failed = kind().run(known, progress);
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("The shots before it keep their lines."), std::string::npos)
      << failed.error();
  const JobResult kept = progress.take_kept();
  ASSERT_TRUE(kept);
  const models::AnalysisRef analysis = kept(known.analysis, input_.fingerprint);
  ASSERT_NE(analysis.shots(), nullptr);
  const auto& shots = *analysis.shots();
  ASSERT_EQ(shots.size(), 3U);
  EXPECT_EQ(shots[0].description, "a red picture");
  // The failed shot had no line and gets none; the third, never reached, keeps its old one.
  EXPECT_EQ(shots[1].description, "");
  EXPECT_EQ(shots[2].description, "was said before");
}

TEST_F(DescribeFootageKind, ACancelStopsItBetweenPictures) {
  std::stop_source stop;
  // The stop is requested before the first answer is sent, so the job cannot have asked for a
  // second picture yet and the count of one does not depend on timing. `stop` is declared before
  // the server because this function refers to it.
  VisionServer server([&stop](const VisionServer::Picture& picture) {
    stop.request_stop();
    return "a " + picture.colour() + " picture";
  });
  configure_vision(server);
  EXPECT_FALSE(run(with_known_shots(), stop));
  EXPECT_EQ(server.requests(), 1U);
}

}  // namespace
}  // namespace tarvane::analysis_jobs
