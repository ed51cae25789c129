#pragma once
// The libcurl pieces the provider clients share: the one process-wide set-up
// and owning handles for a parsed URL and a list of texts (headers, resolve
// entries), each freed with its own libcurl call.

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace tarvane::ai::providers::detail {

inline void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlUrl {
  CURLU* handle = curl_url();
  CurlUrl() = default;
  CurlUrl(const CurlUrl&) = delete;
  CurlUrl& operator=(const CurlUrl&) = delete;
  ~CurlUrl() { curl_url_cleanup(handle); }

  std::string part(CURLUPart which, unsigned int flags = 0) const {
    char* text = nullptr;
    if (curl_url_get(handle, which, &text, flags) != CURLUE_OK || text == nullptr) return {};
    std::string out(text);
    curl_free(text);
    return out;
  }
};

// A list of texts as libcurl takes them (headers, resolve entries).
struct CurlList {
  curl_slist* list = nullptr;
  CurlList() = default;
  CurlList(const CurlList&) = delete;
  CurlList& operator=(const CurlList&) = delete;
  ~CurlList() { curl_slist_free_all(list); }
  bool add(const std::string& text) {
    curl_slist* grown = curl_slist_append(list, text.c_str());
    if (grown == nullptr) return false;
    list = grown;
    return true;
  }
};

}  // namespace tarvane::ai::providers::detail
