# Every outside library the project links, found once for all targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# fmt and spdlog, compiled into the programs from the installed headers: the
# two shared libraries were a millisecond of the editor's start, in the dynamic
# linker before main, for code every program calls anyway. Their headers are
# used as with the shared libraries (declarations only); each library's
# compiled part is one source here, in a static library under the name the
# shared one's target has.
find_path(FMT_INCLUDE_DIR fmt/format-inl.h REQUIRED)
find_path(SPDLOG_INCLUDE_DIR spdlog/spdlog-inl.h REQUIRED)
add_library(tarvane_fmt STATIC ${CMAKE_CURRENT_LIST_DIR}/fmt_library.cpp)
target_include_directories(tarvane_fmt SYSTEM PUBLIC "${FMT_INCLUDE_DIR}")
# Every C++ source that uses fmt calls the library's formatting engine instead
# of compiling its own copy (see the header).
target_compile_options(tarvane_fmt PUBLIC
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/fmt_formatting_from_library.hpp>")
set_target_properties(tarvane_fmt PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(fmt::fmt ALIAS tarvane_fmt)
add_library(tarvane_spdlog STATIC ${CMAKE_CURRENT_LIST_DIR}/spdlog_library.cpp)
target_include_directories(tarvane_spdlog SYSTEM PUBLIC "${SPDLOG_INCLUDE_DIR}")
target_compile_definitions(tarvane_spdlog PUBLIC SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)
target_link_libraries(tarvane_spdlog PUBLIC tarvane_fmt Threads::Threads)
set_target_properties(tarvane_spdlog PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(spdlog::spdlog ALIAS tarvane_spdlog)
find_package(nlohmann_json 3.10 REQUIRED)
# toml++, header-only from Debian's headers, copied into the build tree with a
# fault of its release mended (see the script).
find_path(TOMLPLUSPLUS_INCLUDE_DIR toml++/toml.h REQUIRED)
set(TOML_SOURCE_DIR "${TOMLPLUSPLUS_INCLUDE_DIR}")
set(TOML_OUTPUT_DIR "${CMAKE_BINARY_DIR}/tomlplusplus")
include(mend_tomlplusplus)
add_library(tarvane_tomlplusplus INTERFACE)
target_include_directories(tarvane_tomlplusplus SYSTEM INTERFACE "${TOML_OUTPUT_DIR}")
find_package(CURL REQUIRED)
find_package(Vulkan REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
if(TARVANE_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()

pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavutil libswscale libswresample libavdevice libavfilter)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
pkg_check_modules(SPEEXDSP REQUIRED IMPORTED_TARGET speexdsp)
pkg_check_modules(RUBBERBAND REQUIRED IMPORTED_TARGET rubberband)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig freetype2 cairo)
pkg_check_modules(RTAUDIO REQUIRED IMPORTED_TARGET rtaudio)
pkg_check_modules(PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)

find_program(GLSLC glslc REQUIRED)

# cpp-httplib (Debian ships it as a compiled library); tests use it for a loopback server.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(tarvane_httplib INTERFACE)
target_link_libraries(tarvane_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)
