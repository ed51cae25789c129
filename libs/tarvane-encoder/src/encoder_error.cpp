#include "tarvane/encoder/encoder_error.hpp"

#include <cerrno>
#include <system_error>

namespace tarvane::encoder {

EncoderError EncoderError::write(int av_error, std::string destination) {
  const bool full = av_error == -ENOSPC || av_error == -EDQUOT;
  return {full ? Kind::DiskFull : Kind::Write, av_error, std::move(destination)};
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
      return "cannot write " + detail + ": " + std::generic_category().message(-av_error);
    case Kind::DiskFull:
      return "no space left on the device while writing " + detail;
  }
  return {};
}

std::ostream& operator<<(std::ostream& out, const EncoderError& error) {
  return out << error.message();
}

}  // namespace tarvane::encoder
