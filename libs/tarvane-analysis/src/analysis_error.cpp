/*
 * Maps an error's kind to its text, appending the detail for Unsupported alone.
 */
#include "tarvane/analysis/analysis_error.hpp"

namespace tarvane::analysis {

std::string AnalysisError::message() const {
  switch (kind) {
    case Kind::Open:
      return "failed to open media";
    case Kind::Demux:
      return "demuxer read failed";
    case Kind::Decode:
      return "decode failed";
    case Kind::Unsupported:
      return "unsupported: " + detail;
    case Kind::Stopped:
      return "stopped before the end";
  }
  // Reached only when kind holds none of the enumerators, as the switch has no default.
  return "failed to open media";
}

}  // namespace tarvane::analysis
