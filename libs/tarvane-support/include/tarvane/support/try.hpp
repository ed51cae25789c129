#pragma once
// Early return of an error value, for functions that return std::expected:
//
//   const models::Clip* clip = TARVANE_TRY(find_clip(project, id));
//   if (j.contains("name")) out.name = TARVANE_TRY(text(j["name"]));
//
//   TARVANE_TRY(check_lane(track));   // std::expected<void, E>: a check only
//
// `expr` is a std::expected; on failure the enclosing function returns
// std::unexpected of its error, otherwise the expression gives the value
// (moved out, nothing for std::expected<void, E>). A statement expression
// (GCC and Clang) so that it works wherever an expression does.

#include <expected>
#include <type_traits>
#include <utility>

namespace tarvane::support::detail {

template <class T, class E>
T try_value(std::expected<T, E>& result) {
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace tarvane::support::detail

#define TARVANE_TRY(expr)                                                                   \
  ({                                                                                        \
    auto tarvane_try_result = (expr);                                                       \
    if (!tarvane_try_result) return std::unexpected(std::move(tarvane_try_result).error()); \
    ::tarvane::support::detail::try_value(tarvane_try_result);                              \
  })
