// Checks of the addresses in the configuration file; see endpoint_address.hpp.

#include "config/endpoint_address.hpp"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

#include "provider/loopback_host.hpp"
#include "provider/provider_text.hpp"

namespace tarvane::ai::config {
namespace {

// The address as the user may see it: no user:password part, no key.
std::string shown_address(std::string_view base_url, const std::optional<std::string>& api_key) {
  providers::Redactor redactor;
  if (api_key) redactor.add_secret(*api_key);
  return redactor.shown(providers::split_userinfo(base_url).display);
}

// The host of an address of the form scheme://[user:password@]host[:port]/...
// as the request names it: an IPv4 address in any form the request reads
// (127.1, 0x7f.0.0.1) as its dotted quad, an IPv6 address in its brackets.
// Nothing when the host is not plainly written; the request then says why.
// libcurl, which the request reads addresses with, is kept out of the
// configuration reader: the executable reads the file before its runtime
// module, and with it the network libraries, is loaded.
std::optional<std::string> host_of(std::string_view url) {
  const auto start = url.find("://");
  if (start == std::string_view::npos) return std::nullopt;
  std::string_view authority = url.substr(start + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const auto at = authority.rfind('@'); at != std::string_view::npos)
    authority.remove_prefix(at + 1);
  if (authority.starts_with('[')) {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(authority.substr(0, close + 1));
  }
  const std::string host(authority.substr(0, authority.find(':')));
  const auto in_name = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' || c == '_';
  };
  if (host.empty() || !std::all_of(host.begin(), host.end(), in_name)) return std::nullopt;
  in_addr address{};
  if (inet_aton(host.c_str(), &address) != 0) {
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &address, text, sizeof text) == nullptr) return std::nullopt;
    return std::string(text);
  }
  return host;
}

}  // namespace

std::optional<std::string> scheme_fault(std::string_view table, std::string_view base_url,
                                        const std::optional<std::string>& api_key) {
  const auto end = base_url.find("://");
  if (end == std::string_view::npos || end == 0) return std::nullopt;
  const std::string scheme = providers::to_lower(std::string(base_url.substr(0, end)));
  // A scheme is a letter, then letters, digits, "+", "-" or "."; anything else
  // before "://" is no scheme.
  const auto in_scheme = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '+' || c == '-' || c == '.';
  };
  if (std::isalpha(static_cast<unsigned char>(scheme[0])) == 0 ||
      !std::all_of(scheme.begin(), scheme.end(), in_scheme) || scheme == "http" ||
      scheme == "https")
    return std::nullopt;
  return fmt::format("`base_url` in [{}] is {}; the address must start with http:// or https://",
                     table, shown_address(base_url, api_key));
}

std::optional<std::string> key_in_clear_fault(std::string_view table, std::string_view base_url,
                                              bool has_key,
                                              const std::optional<std::string>& api_key) {
  if (!has_key || !providers::to_lower(std::string(base_url.substr(0, 7))).starts_with("http://"))
    return std::nullopt;
  const auto host = host_of(base_url);
  if (!host || providers::loopback_host(*host, providers::system_resolve)) return std::nullopt;
  return fmt::format("in [{}], {}", table,
                     providers::key_in_clear_text(shown_address(base_url, api_key)));
}

}  // namespace tarvane::ai::config
