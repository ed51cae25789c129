#include "tarvane/encoder/encoder_error.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace tarvane::encoder {
namespace {

// The outermost folder of `destination`'s path that is missing or is a file,
// said so; empty when every one is a folder (made since the failure).
std::string folder_reason(const std::filesystem::path& destination) {
  std::filesystem::path wrong;
  for (std::filesystem::path at = destination.parent_path(); at.has_relative_path();
       at = at.parent_path()) {
    std::error_code error;
    if (std::filesystem::is_directory(at, error)) break;
    wrong = at;
  }
  if (wrong.empty()) return {};
  std::error_code error;
  if (std::filesystem::exists(wrong, error))
    return fmt::format("{} is a file, not a folder", wrong.string());
  return fmt::format("the folder {} does not exist", wrong.string());
}

}  // namespace

EncoderError EncoderError::write(int av_error, std::string destination) {
  const bool full = av_error == -ENOSPC || av_error == -EDQUOT;
  EncoderError error{full ? Kind::DiskFull : Kind::Write, av_error, std::move(destination)};
  if (av_error == -ENOENT || av_error == -ENOTDIR) error.reason = folder_reason(error.detail);
  return error;
}

bool EncoderError::is_system_error(int av_error) {
  // AVERROR(e) is -e; FFmpeg's own codes are tags far below any errno.
  return av_error < 0 && av_error > -4096;
}

std::string EncoderError::message() const {
  switch (kind) {
    case Kind::Open:
      return "failed to open media";
    case Kind::Muxer:
      return "muxer I/O failed";
    case Kind::Encode:
      return "encode failed";
    case Kind::Unsupported:
      return "unsupported: " + detail;
    case Kind::Decoder:
    case Kind::Refused:
      return detail;
    case Kind::Write:
      return "cannot write " + detail + ": " +
             (reason.empty() ? std::generic_category().message(-av_error) : reason);
    case Kind::DiskFull:
      return "no space left on the device while writing " + detail;
  }
  return {};
}

std::ostream& operator<<(std::ostream& out, const EncoderError& error) {
  return out << error.message();
}

}  // namespace tarvane::encoder
