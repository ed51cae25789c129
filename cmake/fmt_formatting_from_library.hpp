// Included before anything else in every C++ source that uses fmt (the fmt
// target adds it), so the instantiation below is seen before any use.
//
// fmt 9 does not declare its formatting engine (the integer and
// floating-point writers behind every format call) as instantiated in its
// library, so every source that formats or logs compiled its own copy: about
// three quarters of a small source's compile time in the sanitizer build. The
// library's compiled part (fmt_library.cpp) instantiates it; declaring it here
// makes each source call that one copy instead. Later fmt versions declare it
// themselves.
#pragma once

#include <fmt/format.h>

#if FMT_VERSION >= 90000 && FMT_VERSION < 100000 && !defined(FMT_HEADER_ONLY)
FMT_BEGIN_NAMESPACE
namespace detail {
extern template FMT_API void vformat_to<char>(buffer<char>&, basic_string_view<char>,
                                              basic_format_args<buffer_context<type_identity_t<char>>>,
                                              locale_ref);
}  // namespace detail
FMT_END_NAMESPACE
#endif
