// Describing one picture through the real client, against a chat server on
// loopback that decodes the pictures it is sent.

#include "tarvane/ai/provider/picture_description.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tarvane/ai/provider/openai_compat.hpp"
#include "tarvane/testing/vision_server.hpp"

namespace tarvane::ai::providers {
namespace {

using tarvane::testing::VisionServer;

// A 512x288 JPEG of one colour, made by the ffmpeg tool.
std::string jpeg_of(const std::string& colour) {
  // The process id keeps test programs that run at once from sharing a file. Within one process
  // the same colour gives the same name again, which works because the file is removed below and
  // -y lets ffmpeg overwrite a leftover.
  const auto file = std::filesystem::temp_directory_path() /
                    ("tarvane-describe-" + std::to_string(::getpid()) + "-" + colour + ".jpg");
  // The lavfi colour source has no end of its own, so -frames:v 1 is what makes ffmpeg stop. With
  // -nostdin it does not read the terminal the tests run in.
  const std::string command =
      "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i color=" + colour +
      ":s=512x288 -frames:v 1 " + file.string();
  // An ASSERT would not compile here, since it returns without a value. After a failed command the
  // function goes on and returns what the file holds, or an empty string if there is none.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(file, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(file);
  return bytes;
}

TEST(PictureDescription, SendsThePictureAsAnImagePartAndKeepsTheLine) {
  VisionServer server;
  OpenAiCompat client(server.base_url(), "llava", std::nullopt);
  const std::atomic<bool> cancel{false};
  // Two colours show that the answer follows the picture sent: a fixed answer could match only one
  // of them.
  for (const char* colour : {"red", "blue"}) {
    auto line = describe_picture(client, jpeg_of(colour), cancel);
    ASSERT_TRUE(line.has_value()) << line.error().message();
    EXPECT_EQ(*line, std::string("a ") + colour + " picture");
  }
  ASSERT_TRUE(server.problems().empty()) << server.problems().front();
  const auto pictures = server.pictures();
  // Must stop the test on a mismatch, because the lines below index both entries.
  ASSERT_EQ(pictures.size(), 2U);
  EXPECT_EQ(pictures[0].colour(), "red");
  EXPECT_EQ(pictures[1].colour(), "blue");
  for (const auto& picture : pictures) {
    EXPECT_EQ(picture.width, 512U);
    EXPECT_EQ(picture.height, 288U);
    EXPECT_EQ(picture.text, kDescribeQuestion);
  }
}

TEST(PictureDescription, EveryFailureIsSaidInWords) {
  const std::atomic<bool> cancel{false};
  {
    VisionServer server;
    // Both the status and the server's own words have to reach the caller, so the message is
    // searched for each.
    server.fail(0, 400, "this model does not take pictures");
    OpenAiCompat client(server.base_url(), "llama3", std::nullopt);
    auto line = describe_picture(client, jpeg_of("red"), cancel);
    ASSERT_FALSE(line.has_value());
    EXPECT_EQ(line.error().status(), 400);
    EXPECT_NE(line.error().message().find("the AI provider answered HTTP 400"), std::string::npos);
    EXPECT_NE(line.error().message().find("this model does not take pictures"), std::string::npos);
  }
  {
    // An answer of nothing but white space counts as a failure and is not passed on as an empty
    // description.
    VisionServer server([](const VisionServer::Picture&) { return "  \n "; });
    OpenAiCompat client(server.base_url(), "llava", std::nullopt);
    auto line = describe_picture(client, jpeg_of("red"), cancel);
    ASSERT_FALSE(line.has_value());
    EXPECT_EQ(line.error().message(),
              "the AI provider's answer could not be read: it holds no description");
  }
  {
    // A server that takes pictures refuses what is no JPEG.
    VisionServer server;
    OpenAiCompat client(server.base_url(), "llava", std::nullopt);
    // The client does not check the bytes itself: the refusal comes back from the server as an
    // HTTP 400.
    auto line = describe_picture(client, "not a picture", cancel);
    ASSERT_FALSE(line.has_value());
    EXPECT_NE(line.error().message().find("HTTP 400"), std::string::npos);
    EXPECT_NE(line.error().message().find("not a decodable JPEG"), std::string::npos);
  }
  {
    // Relies on nothing listening at this port. No HTTP status exists then, so the kind is what
    // tells this failure apart. Only the start of the message is compared, leaving the reason
    // after it open.
    OpenAiCompat client("http://127.0.0.1:9/v1", "llava", std::nullopt);
    auto line = describe_picture(client, jpeg_of("red"), cancel);
    ASSERT_FALSE(line.has_value());
    EXPECT_EQ(line.error().kind(), AiError::Kind::Unreachable);
    EXPECT_TRUE(line.error().message().starts_with("could not reach the AI provider: "));
  }
}

TEST(PictureDescription, TheAnswerBecomesOneLine) {
  // The first line with text left on it wins, after a label, list dash, quotes and emphasis marks
  // are taken off: "**Description:**" alone leaves nothing, so the cyclists' line is used. A think
  // block is dropped, and one that never closes leaves an empty line. Marks inside ordinary text
  // stay, as in "2 * 3 = 6", and the colon in "10:30" makes no label. The byte FF becomes U+FFFD,
  // which is EF BF BD in UTF-8.
  const struct {
    const char* answer;
    std::string line;
  } cases[] = {
      {"A red mug on a wooden table.", "A red mug on a wooden table."},
      {"\n\n  Description: A red mug.\nIt is morning.", "A red mug."},
      {"\"Two people talk in a kitchen.\"", "Two people talk in a kitchen."},
      {"A dog\truns", "A dog runs"},
      {"**Description:** A man in a **red** shirt talks.", "A man in a red shirt talks."},
      {"- A woman reads at a desk.", "A woman reads at a desk."},
      {"<think>\nThe picture shows bars: colours.\n</think>\n\nColour bars on a screen.",
       "Colour bars on a screen."},
      {"<think>The picture shows", ""},
      {"**Description:**\n\nTwo cyclists on a hill road.", "Two cyclists on a hill road."},
      {"*A city street at night.*", "A city street at night."},
      {"a snake_case name, 2 * 3 = 6", "a snake_case name, 2 * 3 = 6"},
      {"at 10:30 a clock", "at 10:30 a clock"},
      {"", ""},
      {"bad \xff byte", "bad \xEF\xBF\xBD byte"},
  };
  for (const auto& c : cases) EXPECT_EQ(description_line(c.answer), c.line) << c.answer;
  // The limit counts the kept text only: the three bytes of the ellipsis come on top of
  // kMaxDescriptionBytes.
  const std::string long_answer(1000, 'a');
  EXPECT_EQ(description_line(long_answer), std::string(kMaxDescriptionBytes, 'a') + "\xE2\x80\xA6");
}

}  // namespace
}  // namespace tarvane::ai::providers
