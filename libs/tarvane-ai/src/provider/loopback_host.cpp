#include "provider/loopback_host.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>

#include "provider/provider_text.hpp"

namespace tarvane::ai::providers {
namespace {

bool is_loopback_v4(const std::string& text) {
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

bool is_loopback_v6(const std::string& text) {
  in6_addr address{};
  return inet_pton(AF_INET6, text.c_str(), &address) == 1 && IN6_IS_ADDR_LOOPBACK(&address);
}

}  // namespace

std::vector<std::string> system_resolve(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::vector<std::string> addresses;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0) return addresses;
  for (const addrinfo* at = found; at != nullptr; at = at->ai_next) {
    std::array<char, INET6_ADDRSTRLEN> text{};
    const void* address = nullptr;
    if (at->ai_family == AF_INET) {
      address = &reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr;
    } else if (at->ai_family == AF_INET6) {
      address = &reinterpret_cast<const sockaddr_in6*>(at->ai_addr)->sin6_addr;
    }
    if (address != nullptr &&
        inet_ntop(at->ai_family, address, text.data(), text.size()) != nullptr) {
      addresses.emplace_back(text.data());
    }
  }
  freeaddrinfo(found);
  return addresses;
}

std::optional<LoopbackHost> loopback_host(std::string_view raw_host, const HostResolver& resolve) {
  const std::string host = to_lower(std::string(raw_host));
  if (is_loopback_v4(host)) return LoopbackHost{};
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    if (is_loopback_v6(host.substr(1, host.size() - 2))) return LoopbackHost{};
    return std::nullopt;
  }
  if (host != "localhost" || !resolve) return std::nullopt;
  LoopbackHost target;
  for (const std::string& address : resolve(host)) {
    std::string pinned;
    if (is_loopback_v4(address)) {
      pinned = address;
    } else if (is_loopback_v6(address)) {
      pinned = "[" + address + "]";
    } else {
      continue;
    }
    if (std::find(target.pinned.begin(), target.pinned.end(), pinned) == target.pinned.end()) {
      target.pinned.push_back(std::move(pinned));
    }
  }
  if (target.pinned.empty()) return std::nullopt;
  return target;
}

std::string key_in_clear_text(std::string_view shown_url) {
  return "the API key is only sent over https or to this computer (a loopback address); " +
         std::string(shown_url) + " is neither, so nothing was sent";
}

std::string pinned_entry(std::string_view host, std::string_view port, const LoopbackHost& target) {
  std::string entry = std::string(host) + ":" + std::string(port) + ":";
  for (std::size_t i = 0; i < target.pinned.size(); ++i) {
    if (i > 0) entry += ",";
    entry += target.pinned[i];
  }
  return entry;
}

}  // namespace tarvane::ai::providers
