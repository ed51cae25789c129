#include "tarvane/ai/ai_error.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarvane::ai {
namespace {

TEST(AiError, TextsOfEveryKind) {
  struct Case {
    AiError error;
    std::string text;
  };
  const std::vector<Case> cases = {
      {AiError::not_configured("no api_key in config.toml"),
       "AI is not configured: no api_key in config.toml"},
      {AiError::unreachable("Connection refused"),
       "could not reach the AI provider: Connection refused"},
      {AiError::http("nope", 404), "the AI provider answered HTTP 404: nope"},
      {AiError::http("", 500), "the AI provider answered HTTP 500"},
      {AiError::bad_response("it has no choices"),
       "the AI provider's answer could not be read: it has no choices"},
      {AiError::reported("model is loading"),
       "the AI provider reported an error: model is loading"},
      {AiError::cancelled(), "cancelled"},
      // Payloads go in unchanged, colons and line breaks included.
      {AiError::bad_response("a: b\nc\n"), "the AI provider's answer could not be read: a: b\nc\n"},
      {AiError::http("x", 65535), "the AI provider answered HTTP 65535: x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.message(), c.text);
    EXPECT_EQ(fmt::format("{}", c.error), c.text);
    std::ostringstream out;
    out << c.error;
    EXPECT_EQ(out.str(), c.text);
  }
}

TEST(AiError, KeepsKindAndPayload) {
  const auto error = AiError::http("body", 429);
  EXPECT_EQ(error.kind(), AiError::Kind::Http);
  EXPECT_EQ(error.status(), 429);
  EXPECT_EQ(error.detail(), "body");
  EXPECT_EQ(AiError::cancelled().kind(), AiError::Kind::Cancelled);
  EXPECT_NE(AiError::unreachable("a"), AiError::not_configured("a"));
}

}  // namespace
}  // namespace tarvane::ai
