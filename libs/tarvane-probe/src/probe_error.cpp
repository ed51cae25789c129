/*
 * Turns an error's kind, and for some kinds its stored detail, into the words a user reads; a
 * Refused error's detail is the whole message, with no prefix.
 */
#include "tarvane/probe/probe_error.hpp"

namespace tarvane::probe {

std::string ProbeError::message() const {
  switch (kind_) {
    case Kind::Open:
      return "failed to open media";
    case Kind::Unsupported:
      return "unsupported: " + detail_;
    case Kind::InvalidPath:
      return "path is not valid UTF-8";
    case Kind::CutShort:
      return "the file is cut short (" + detail_ + ")";
    case Kind::Refused:
      return detail_;
  }
  return "failed to open media";
}

}  // namespace tarvane::probe
