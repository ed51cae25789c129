#include "provider/provider_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tarvane::ai::providers {
namespace {

TEST(CapText, KeepsUpTo500BytesAndCutsOnACharacterBoundary) {
  const std::string exactly(500, 'a');
  EXPECT_EQ(cap_text(exactly, 500), exactly);
  EXPECT_EQ(cap_text(exactly + "b", 500), exactly + "\xE2\x80\xA6");
  // "é" (two bytes) at bytes 499 and 500 straddles the cut: it goes whole.
  const std::string straddle = std::string(499, 'a') + "\xC3\xA9" + "zz";
  EXPECT_EQ(cap_text(straddle, 500), std::string(499, 'a') + "\xE2\x80\xA6");
}

TEST(Redactor, RemovesEverySecretAndAnyCutOffStartOfOne) {
  Redactor redactor;
  redactor.add_secret("sk-live-123456");
  redactor.add_secret("");  // ignored
  EXPECT_EQ(redactor.apply("key sk-live-123456 and sk-live-123456."),
            "key [redacted] and [redacted].");
  // The text was cut inside a second copy of the key: its start goes too.
  EXPECT_EQ(redactor.apply("bad key sk-live-123456, again sk-live-1", true),
            "bad key [redacted], again ");
  EXPECT_EQ(redactor.apply("ends in sk-live-1", false), "ends in sk-live-1");
}

TEST(SplitUserinfo, DropsUserAndPasswordFromTheShownUrl) {
  const auto parts = split_userinfo("https://ann:p%40ss@host.example:8443/v1/chat/completions");
  EXPECT_EQ(parts.display, "https://host.example:8443/v1/chat/completions");
  EXPECT_EQ(parts.userinfo, "ann:p%40ss");
  EXPECT_EQ(percent_decode("p%40ss%zz"), "p@ss%zz");
  EXPECT_EQ(split_userinfo("http://localhost:8080/v1?x=a@b").userinfo, "");
  EXPECT_EQ(split_userinfo("not a url").display, "not a url");
}

}  // namespace
}  // namespace tarvane::ai::providers
