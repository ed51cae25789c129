#include "tarvane/encoder/encoder_error.hpp"

namespace tarvane::encoder {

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
      return detail;
  }
  return {};
}

std::ostream& operator<<(std::ostream& out, const EncoderError& error) {
  return out << error.message();
}

}  // namespace tarvane::encoder
