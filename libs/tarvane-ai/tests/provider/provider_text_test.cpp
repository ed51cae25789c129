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

// Error pages as servers and proxies send them, said in the words a browser
// shows of them.
TEST(HtmlPageText, IsTheTextABrowserShowsOnOneLine) {
  const struct {
    const char* name;
    std::string page;
    std::string text;
  } cases[] = {
      {"Python's http.server",
       "<!DOCTYPE HTML>\n<html lang=\"en\">\n    <head>\n        <meta charset=\"utf-8\">\n"
       "        <title>Error response</title>\n    </head>\n    <body>\n        <h1>Error "
       "response</h1>\n"
       "        <p>Error code: 500</p>\n        <p>Message: scripted failure.</p>\n"
       "        <p>Error code explanation: 500 - Server got itself in trouble.</p>\n    "
       "</body>\n</html>\n",
       "Error response Error code: 500 Message: scripted failure. Error code explanation: 500 - "
       "Server got "
       "itself in trouble."},
      {"nginx",
       "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad "
       "Gateway</h1>"
       "</center>\r\n<hr><center>nginx/1.22.1</center>\r\n</body>\r\n</html>\r\n",
       "502 Bad Gateway nginx/1.22.1"},
      {"script, style and comment left out",
       "<html><head><style>p { color: red }</style><script type=\"text/javascript\">var a = "
       "'<b>';</script>"
       "</head><body><!-- build 42 --><p>Service  unavailable</p></body></html>",
       "Service unavailable"},
      {"entities", "<p>Tom &amp; Jerry &lt;3 &#8212; &#x2019;s &quot;q&quot;&nbsp;&bogus; &#0;</p>",
       "Tom & Jerry <3 \xE2\x80\x94 \xE2\x80\x99s \"q\" &bogus; &#0;"},
      {"cut inside a tag", "<html><body><p>Gateway Time-out</p><p clas", "Gateway Time-out"},
      {"no tags at all", "plain words", "plain words"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(html_page_text(c.page), c.text);
  }
}

TEST(HtmlPageText, AnAnswerIsAPageByItsTypeOrItsStart) {
  EXPECT_TRUE(is_html_page("text/html; charset=utf-8", "whatever"));
  EXPECT_TRUE(is_html_page("Text/HTML", ""));
  EXPECT_TRUE(is_html_page("", "  <!doctype html><p>x</p>"));
  EXPECT_TRUE(is_html_page("application/octet-stream", "<HTML><body>x</body></HTML>"));
  EXPECT_FALSE(is_html_page("application/json", R"({"error":"<html>"})"));
  EXPECT_FALSE(is_html_page("text/plain", "bad key"));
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
