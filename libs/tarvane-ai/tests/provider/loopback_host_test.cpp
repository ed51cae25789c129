// Which endpoint hosts are this computer, where an API key may go over plain http,
// and the addresses a connection to "localhost" is held to.

#include "provider/loopback_host.hpp"

#include <gtest/gtest.h>

#include <map>

namespace tarvane::ai::providers {
namespace {

TEST(LoopbackHost, OnlyLoopbackLiteralsAndLocalhostAtItsLoopbackAddressesAreThisComputer) {
  const std::map<std::string, std::vector<std::string>> names = {
      {"localhost", {"127.0.0.1", "::1", "127.0.0.1"}},
  };
  std::vector<std::string> looked_up;
  const HostResolver resolve = [&](const std::string& name) {
    looked_up.push_back(name);
    const auto found = names.find(name);
    return found != names.end() ? found->second : std::vector<std::string>{};
  };
  const struct {
    const char* host;
    std::optional<std::vector<std::string>> pinned;  // nothing: not this computer
  } cases[] = {
      {"127.0.0.1", std::vector<std::string>{}},
      {"127.254.3.9", std::vector<std::string>{}},
      {"[::1]", std::vector<std::string>{}},
      {"[0:0:0:0:0:0:0:1]", std::vector<std::string>{}},
      {"localhost", std::vector<std::string>{"127.0.0.1", "[::1]"}},
      {"LocalHost", std::vector<std::string>{"127.0.0.1", "[::1]"}},
      // Names that only look like this computer go to whatever they resolve to.
      {"127.0.0.0.1", std::nullopt},
      {"127.0.0.1.example.com", std::nullopt},
      {"model.localhost", std::nullopt},
      {"localhost.", std::nullopt},
      {"128.0.0.1", std::nullopt},
      {"[::2]", std::nullopt},
      {"[::ffff:127.0.0.1]", std::nullopt},
      {"llm.example.test", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<LoopbackHost> found = loopback_host(c.host, resolve);
    ASSERT_EQ(found.has_value(), c.pinned.has_value()) << c.host;
    if (found) {
      EXPECT_EQ(found->pinned, *c.pinned) << c.host;
    }
  }
  // Only "localhost" is looked up.
  EXPECT_EQ(looked_up, (std::vector<std::string>{"localhost", "localhost"}));
}

TEST(LoopbackHost, LocalhostIsHeldToTheLoopbackAddressesItResolvesTo) {
  const struct {
    const char* why;
    std::vector<std::string> resolved;
    std::optional<std::vector<std::string>> pinned;
  } cases[] = {
      {"elsewhere too", {"192.0.2.7", "127.0.1.1"}, std::vector<std::string>{"127.0.1.1"}},
      {"only elsewhere", {"192.0.2.7", "2001:db8::1"}, std::nullopt},
      {"not at all", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<LoopbackHost> found =
        loopback_host("localhost", [&](const std::string&) { return c.resolved; });
    ASSERT_EQ(found.has_value(), c.pinned.has_value()) << c.why;
    if (found) {
      EXPECT_EQ(found->pinned, *c.pinned) << c.why;
    }
  }
  EXPECT_EQ(pinned_entry("localhost", "8080", LoopbackHost{{"127.0.0.1", "[::1]"}}),
            "localhost:8080:127.0.0.1,[::1]");
}

}  // namespace
}  // namespace tarvane::ai::providers
