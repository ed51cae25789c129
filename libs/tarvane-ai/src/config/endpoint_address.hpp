#pragma once
// The checks of a table's `base_url` made when the configuration file is read,
// so that an address no request can use is named in the file's words before
// anything is sent: the services are reached over http or https, and a model
// for pictures gets its API key over plain http only on this computer.

#include <optional>
#include <string>
#include <string_view>

namespace tarvane::ai::config {

// Why `base_url` of [`table`] names a scheme other than http or https
// ("ftp://host/v1"), or nothing. An address without a scheme is left to the
// request. The address is shown without its user:password part and with
// `api_key` taken out.
[[nodiscard]] std::optional<std::string> scheme_fault(std::string_view table,
                                                      std::string_view base_url,
                                                      const std::optional<std::string>& api_key);

// Why the API key of [`table`] may not go to `base_url` (plain http to another
// computer), in the words the chat says it in, or nothing when it may.
// `has_key`: the table holds `api_key` or `api_key_env`.
[[nodiscard]] std::optional<std::string> key_in_clear_fault(
    std::string_view table, std::string_view base_url, bool has_key,
    const std::optional<std::string>& api_key);

}  // namespace tarvane::ai::config
