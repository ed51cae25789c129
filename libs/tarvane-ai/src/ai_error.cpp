/*
 * Builds each AI failure from a kind, a detail text and an HTTP status, and words it on demand.
 * The factories store the caller's text without a prefix; message() adds the wording for the kind,
 * and the stream operator prints that same sentence.
 */
#include "tarvane/ai/ai_error.hpp"

#include <utility>

namespace tarvane::ai {

AiError AiError::not_configured(std::string reason) {
  return AiError(Kind::NotConfigured, std::move(reason), 0);
}

AiError AiError::unreachable(std::string failure) {
  return AiError(Kind::Unreachable, std::move(failure), 0);
}

AiError AiError::http(std::string said, std::uint16_t status) {
  return AiError(Kind::Http, std::move(said), status);
}

AiError AiError::bad_response(std::string what) {
  return AiError(Kind::BadResponse, std::move(what), 0);
}

AiError AiError::reported(std::string said) { return AiError(Kind::Reported, std::move(said), 0); }

AiError AiError::cancelled() { return AiError(Kind::Cancelled, {}, 0); }

std::string AiError::message() const {
  switch (kind_) {
    case Kind::NotConfigured:
      return "AI is not configured: " + detail_;
    case Kind::Unreachable:
      return "could not reach the AI provider: " + detail_;
    case Kind::Http:
      // An empty detail drops the colon too: status 503 alone ends in "HTTP 503", with "busy" it
      // ends in "HTTP 503: busy".
      return "the AI provider answered HTTP " + std::to_string(status_) +
             (detail_.empty() ? "" : ": " + detail_);
    case Kind::BadResponse:
      return "the AI provider's answer could not be read: " + detail_;
    case Kind::Reported:
      return "the AI provider reported an error: " + detail_;
    case Kind::Cancelled:
      return "cancelled";
  }
  // Reached when kind_ holds no listed enumerator.
  return "cancelled";
}

std::ostream& operator<<(std::ostream& out, const AiError& error) { return out << error.message(); }

}  // namespace tarvane::ai
