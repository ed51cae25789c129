#include "tarvane/ai/ai_error.hpp"

#include <utility>

namespace tarvane::ai {

AiError AiError::not_configured(std::string reason) {
  return AiError(Kind::NotConfigured, std::move(reason), 0);
}

AiError AiError::unreachable(std::string failure) {
  return AiError(Kind::Unreachable, std::move(failure), 0);
}

AiError AiError::http(std::string body, std::uint16_t status) {
  return AiError(Kind::Http, std::move(body), status);
}

AiError AiError::bad_response(std::string what) {
  return AiError(Kind::BadResponse, std::move(what), 0);
}

AiError AiError::cancelled() { return AiError(Kind::Cancelled, {}, 0); }

std::string AiError::message() const {
  switch (kind_) {
    case Kind::NotConfigured:
      return "AI is not configured: " + detail_;
    case Kind::Unreachable:
      return "could not reach the AI provider: " + detail_;
    case Kind::Http:
      return "the AI provider returned HTTP " + std::to_string(status_) + ": " + detail_;
    case Kind::BadResponse:
      return "unexpected response from the AI provider: " + detail_;
    case Kind::Cancelled:
      return "cancelled";
  }
  return "cancelled";
}

std::ostream& operator<<(std::ostream& out, const AiError& error) { return out << error.message(); }

}  // namespace tarvane::ai
