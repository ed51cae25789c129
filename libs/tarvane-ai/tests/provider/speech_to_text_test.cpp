// The speech client against a loopback server that takes the multipart form
// as the real ones do (the sound decoded, its length checked) and answers
// verbose_json for speech made with espeak-ng at known times.

#include "tarvane/ai/provider/speech_to_text.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tarvane/support/log.hpp"
#include "tarvane/testing/loopback_server.hpp"
#include "tarvane/testing/speech_server.hpp"
#include "tarvane/testing/spoken_words.hpp"

namespace tarvane::ai::providers {
namespace {

using namespace std::chrono_literals;
using tarvane::testing::SpeechServer;

class SpeechToTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tarvane-speech-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Three words at known times in 4 s of 16 kHz mono WAV.
  SpeechAudio spoken(tarvane::testing::SpokenWordsFile& made) {
    auto file = tarvane::testing::make_spoken_words(dir_ / "words.wav", {"alpha", "bravo", "charlie"},
                                                    {0.5, 1.6, 2.7}, 4.0);
    EXPECT_TRUE(file) << (file ? "" : file.error());
    made = *file;
    const auto small = dir_ / "words16.wav";
    EXPECT_EQ(tarvane::testing::run_quietly({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i",
                                             file->path.string(), "-ar", "16000", "-ac", "1", small.string()}),
              0);
    std::ifstream in(small, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return SpeechAudio{bytes.str(), "speech.wav", "audio/wav"};
  }

  std::filesystem::path dir_;
};

void expect_the_words_at_their_times(const SpeechText& text,
                                     const tarvane::testing::SpokenWordsFile& made) {
  ASSERT_EQ(text.words.size(), made.words.size());
  for (std::size_t i = 0; i < made.words.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(text.words[i].text, made.words[i].text);
    EXPECT_NEAR(text.words[i].start, made.words[i].start, 0.05);
    EXPECT_NEAR(text.words[i].end, made.words[i].end, 0.05);
  }
}

TEST_F(SpeechToTextTest, SendsTheFormAndReadsTheWordsAtTheirTimes) {
  SpeechServer server({"alpha", "bravo", "charlie"});
  tarvane::testing::SpokenWordsFile made;
  const SpeechAudio audio = spoken(made);
  SpeechToText client(server.base_url() + "/", "whisper-1", std::string("sk-local-1"), std::string("en"));
  const std::atomic<bool> cancel{false};
  auto text = client.transcribe(audio, cancel);
  ASSERT_TRUE(text) << text.error().message;
  EXPECT_EQ(text->language, "en");
  expect_the_words_at_their_times(*text, made);
  const auto heard = server.heard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].model, "whisper-1");
  EXPECT_EQ(heard[0].response_format, "verbose_json");
  EXPECT_EQ(heard[0].granularities, (std::vector<std::string>{"word", "segment"}));
  EXPECT_EQ(heard[0].language, "en");
  EXPECT_EQ(heard[0].file_name, "speech.wav");
  EXPECT_EQ(heard[0].content_type, "audio/wav");
  EXPECT_EQ(heard[0].sample_rate, 16000);
  EXPECT_EQ(heard[0].channels, 1);
  EXPECT_NEAR(heard[0].seconds, 4.0, 0.01);
  EXPECT_EQ(heard[0].authorization, "Bearer sk-local-1");
}

TEST_F(SpeechToTextTest, AServerThatGivesOnlySegmentsHasTheirWordsSpreadByLength) {
  SpeechServer server({"alpha", "bravo", "charlie"}, SpeechServer::Form::SegmentsOnly);
  tarvane::testing::SpokenWordsFile made;
  SpeechToText client(server.base_url(), "m", std::nullopt, std::nullopt);
  const std::atomic<bool> cancel{false};
  auto text = client.transcribe(spoken(made), cancel);
  ASSERT_TRUE(text) << text.error().message;
  ASSERT_EQ(text->words.size(), 3u);
  EXPECT_NEAR(text->words.front().start, made.words.front().start, 0.05);
  EXPECT_NEAR(text->words.back().end, made.words.back().end, 0.05);
  // Five, five and seven letters over the segment's span.
  const double span = text->words.back().end - text->words.front().start;
  EXPECT_NEAR(text->words[0].end - text->words[0].start, span * 5 / 17, 1e-6);
  EXPECT_EQ(server.heard()[0].language, std::nullopt);
  EXPECT_EQ(server.heard()[0].authorization, "");
}

// whisper.cpp's server gives no top-level words: each segment carries its
// tokens, a word's later pieces without a leading space.
TEST_F(SpeechToTextTest, AServerThatGivesWordsInsideItsSegmentsHasThemAtTheirTimes) {
  SpeechServer server({"alpha", "bravo", "charlie"}, SpeechServer::Form::WordsInSegments);
  tarvane::testing::SpokenWordsFile made;
  SpeechToText client(server.base_url(), "m", std::nullopt, std::nullopt);
  const std::atomic<bool> cancel{false};
  auto text = client.transcribe(spoken(made), cancel);
  ASSERT_TRUE(text) << text.error().message;
  expect_the_words_at_their_times(*text, made);
}

// An answer that is no transcription is said in its words: a web page, a
// proxy's error page or a web site's own (its markup would fill the note
// where the error is shown), and an error a server reports with a success
// status (it was taken for an answer without words). An error page is said
// by its title, the rest of it logged.
TEST_F(SpeechToTextTest, AnAnswerThatIsNoTranscriptionIsSaidInItsWords) {
  const struct {
    int status;
    std::string page;
    std::string said;
    const char* type = "text/html";
    const char* logged = nullptr;  // a part of the page the log has
  } cases[] = {
      {502,
       "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad "
       "Gateway</h1>"
       "</center>\r\n<hr><center>nginx/1.22.1</center>\r\n</body>\r\n</html>\r\n",
       "the speech server answered HTTP 502: Bad Gateway", "text/html", "nginx/1.22.1"},
      {200,
       "<!DOCTYPE html><html><head><title>Open Web Interface</title></head><body><div "
       "id=app>Loading...</div>"
       "</body></html>",
       "the speech server's answer could not be read: it is a web page (\"Open Web Interface "
       "Loading...\"), not "
       "a transcription; base_url should be the address of the server's API, which usually ends in "
       "/v1"},
      {200, R"({"error": {"message": "model not loaded", "code": 503}})",
       "the speech server reported an error: model not loaded", "application/json"},
  };
  tarvane::testing::LoopbackServer server;
  std::size_t next = 0;
  server.answer(
      [&](const httplib::Request&, httplib::Response& response) {
        response.status = cases[next].status;
        response.set_content(cases[next].page, cases[next].type);
      },
      "/v1/audio/transcriptions");
  SpeechToText client(server.base_url(), "m", std::nullopt, std::nullopt);
  const std::atomic<bool> cancel{false};
  tarvane::testing::SpokenWordsFile made;
  for (; next < std::size(cases); ++next) {
    SCOPED_TRACE(cases[next].status);
    const tarvane::support::LogCapture log;
    auto text = client.transcribe(spoken(made), cancel);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, cases[next].said);
    if (cases[next].logged != nullptr) {
      EXPECT_TRUE(log.contains(cases[next].logged, "tarvane_ai::provider"));
    }
  }
}

TEST_F(SpeechToTextTest, FailuresSayWhatTheServerSaid) {
  SpeechServer server({});
  server.fail(0, 503, "model is still loading");
  SpeechToText client(server.base_url(), "m", std::nullopt, std::nullopt);
  const std::atomic<bool> cancel{false};
  tarvane::testing::SpokenWordsFile made;
  auto text = client.transcribe(spoken(made), cancel);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().kind, SpeechError::Kind::Http);
  EXPECT_EQ(text.error().status, 503);
  EXPECT_EQ(text.error().message, "the speech server answered HTTP 503: model is still loading");

  // Nothing listens there.
  SpeechToText nowhere("http://127.0.0.1:1/v1", "m", std::nullopt, std::nullopt);
  auto refused = nowhere.transcribe(SpeechAudio{"x"}, cancel);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, SpeechError::Kind::Unreachable);
  EXPECT_TRUE(refused.error().message.starts_with(
      "could not reach the speech server: http://127.0.0.1:1/v1/audio/transcriptions: "))
      << refused.error().message;
}

TEST_F(SpeechToTextTest, AKeyNeverGoesOverPlainHttpToAnotherComputer) {
  SpeechToText client("http://user:pw@speech.example.com/v1", "m", std::string("sk-secret"), std::nullopt);
  const std::atomic<bool> cancel{false};
  auto text = client.transcribe(SpeechAudio{"x"}, cancel);
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().kind, SpeechError::Kind::NotConfigured);
  EXPECT_EQ(text.error().message,
            "the speech server is not set up: the API key is only sent over https or to this computer (a loopback "
            "address); http://speech.example.com/v1/audio/transcriptions is neither, so nothing was sent");
  EXPECT_EQ(text.error().message.find("sk-secret"), std::string::npos);
}

TEST_F(SpeechToTextTest, ACancelEndsAWaitingCall) {
  SpeechServer server({"alpha"});
  server.delay(3s);
  SpeechToText client(server.base_url(), "m", std::nullopt, std::nullopt);
  std::atomic<bool> cancel{false};
  std::thread stopper([&] {
    while (server.heard().empty()) std::this_thread::sleep_for(5ms);
    cancel = true;
  });
  tarvane::testing::SpokenWordsFile made;
  auto text = client.transcribe(spoken(made), cancel);
  stopper.join();
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error().kind, SpeechError::Kind::Cancelled);
}

TEST(SpeechAnswer, VerboseJsonForms) {
  const struct {
    const char* name;
    const char* body;
    std::optional<std::vector<SpokenWord>> words;
    const char* error;
  } cases[] = {
      {"words",
       R"({"language":"en","words":[{"word":" Hi","start":0.5,"end":0.75},{"word":"there","start":0.8,"end":1}]})",
       std::vector<SpokenWord>{{"Hi", 0.5, 0.75}, {"there", 0.8, 1.0}}, ""},
      {"segments spread by length", R"({"segments":[{"start":1,"end":2,"text":" ab abcd ab"}]})",
       std::vector<SpokenWord>{{"ab", 1, 1.25}, {"abcd", 1.25, 1.75}, {"ab", 1.75, 2}}, ""},
      {"segments with their own words, pieces of a word joined",
       R"({"segments":[{"start":0,"end":2,"text":" That's it.","words":[{"word":" That","start":0.1,"end":0.3},)"
       R"({"word":"'s","start":0.3,"end":0.5},{"word":" it","start":0.6,"end":0.8},{"word":".","start":0.8,"end":0.9}]}]})",
       std::vector<SpokenWord>{{"That's", 0.1, 0.5}, {"it.", 0.6, 0.9}}, ""},
      {"segment words without spaces are each a word",
       R"({"segments":[{"start":0,"end":1,"text":"a b","words":[{"word":"a","start":0,"end":0.4},{"word":"b","start":0.5,"end":1}]}]})",
       std::vector<SpokenWord>{{"a", 0, 0.4}, {"b", 0.5, 1}}, ""},
      {"nothing said", R"({"text":"  "})", std::vector<SpokenWord>{}, ""},
      {"a plain json answer", R"({"text":"hello"})", std::nullopt,
       "it has neither words nor segments with times (is response_format verbose_json?)"},
      {"a word without times", R"({"words":[{"word":"x"}]})", std::nullopt,
       "a word lacks its text, start or end"},
      {"a negative time", R"({"words":[{"word":"x","start":-1,"end":1}]})", std::nullopt,
       "a word lacks its text, start or end"},
      {"not json", "<html>", std::nullopt, "it is not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_verbose_json(c.body);
    if (c.words) {
      ASSERT_TRUE(parsed) << parsed.error();
      EXPECT_EQ(parsed->words, *c.words);
    } else {
      ASSERT_FALSE(parsed);
      EXPECT_EQ(parsed.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace tarvane::ai::providers
