#pragma once
// Whether the host of an endpoint URL is this computer, the one place an API key
// may go over plain http, and which addresses a connection to it must be held to.
//
// This computer is an address literal in 127.0.0.0/8 or ::1 (as the URL parser
// writes them: dotted quads, IPv6 in brackets), or the name "localhost" held to the
// loopback addresses the system resolves it to. Any other name is resolved by the
// system's resolver to wherever it points, "127.0.0.0.1" and "127.0.0.1.example.com"
// among them, so it is not this computer whatever it looks like.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvane::ai::providers {

// The addresses a name resolves to, as numeric texts (IPv6 without brackets);
// empty when it does not resolve.
using HostResolver = std::function<std::vector<std::string>(const std::string& name)>;

// The system's resolver (getaddrinfo), for stream connections.
[[nodiscard]] std::vector<std::string> system_resolve(const std::string& name);

struct LoopbackHost {
  // The loopback addresses a connection to the host must use (those "localhost"
  // resolved to, IPv6 in brackets); empty for an address literal, which is its own.
  std::vector<std::string> pinned;
};

// The host as this computer, or nothing when it is not. Only "localhost" (in any
// case) is resolved, with `resolve`; an address it resolves to that is not a loopback
// one is left out, and a name that resolves to none is not this computer.
[[nodiscard]] std::optional<LoopbackHost> loopback_host(std::string_view host,
                                                        const HostResolver& resolve);

// Why an API key was not sent to `shown_url` (plain http to another host), as
// the chat, the speech server and the configuration file say it.
[[nodiscard]] std::string key_in_clear_text(std::string_view shown_url);

// The entry that holds connections to `host`:`port` to the pinned addresses, in the
// form of libcurl's resolve list ("localhost:8080:127.0.0.1,[::1]").
[[nodiscard]] std::string pinned_entry(std::string_view host, std::string_view port,
                                       const LoopbackHost& target);

}  // namespace tarvane::ai::providers
