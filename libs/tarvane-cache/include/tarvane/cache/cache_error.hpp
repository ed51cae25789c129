#pragma once
// The error of the disk frame cache. Its text travels unchanged inside the
// engine's own error.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace tarvane::cache {

class CacheError {
 public:
  // The alternatives, in their fixed order.
  enum class Kind : std::uint8_t { Io, NotRegistered, DiskFull, WriterShutDown };

  // "io error: {text}" where text is the I/O error's own text.
  [[nodiscard]] static CacheError io(std::string text);
  // "io error: {strerror(err)}", with `what` put in front when given ("{what}: {strerror}").
  [[nodiscard]] static CacheError from_errno(int err, std::string_view what = {});
  // "source {key} is not registered" (the key in decimal)
  [[nodiscard]] static CacheError not_registered(std::uint64_t key);
  // "disk full: frame cache writes are paused"
  [[nodiscard]] static CacheError disk_full();
  // "frame cache writer shut down": a frame handed over after shutdown.
  [[nodiscard]] static CacheError writer_shut_down();

  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  // The I/O error text (Io only).
  [[nodiscard]] const std::string& detail() const noexcept { return detail_; }
  // The source key (NotRegistered only).
  [[nodiscard]] std::uint64_t key() const noexcept { return key_; }
  // For Io errors made from an errno value: that value, else 0.
  [[nodiscard]] int error_number() const noexcept { return errno_; }

  [[nodiscard]] std::string message() const;

  friend bool operator==(const CacheError&, const CacheError&) = default;

 private:
  CacheError(Kind kind, std::string detail, std::uint64_t key, int err)
      : kind_(kind), detail_(std::move(detail)), key_(key), errno_(err) {}

  Kind kind_;
  std::string detail_;
  std::uint64_t key_ = 0;
  int errno_ = 0;
};

std::ostream& operator<<(std::ostream& out, const CacheError& error);

}  // namespace tarvane::cache

template <>
struct fmt::formatter<tarvane::cache::CacheError> : fmt::formatter<std::string_view> {
  template <typename FormatContext>
  auto format(const tarvane::cache::CacheError& error, FormatContext& ctx) const {
    return fmt::formatter<std::string_view>::format(error.message(), ctx);
  }
};
