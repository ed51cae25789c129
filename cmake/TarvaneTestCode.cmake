# How test code is compiled.
#
# Test code is every target that links GoogleTest itself. The function runs
# once at the end of the top-level CMakeLists and covers every target defined
# by then, so a new test target or test source needs nothing of its own.
#
# - Unity build: the sources of a test target are compiled in batches, one
#   translation unit per batch. Test sources of one target include the same
#   heavy headers and instantiate the same GoogleTest, fixture and library
#   templates; compiling them together parses and generates each once. Helpers
#   in a test file's anonymous namespace therefore need names that are unique
#   within their test target.
# - In the sanitizer build, test code is compiled without optimisation. The
#   tests exercise the libraries, which keep the build's -O1 and all its
#   checks; the optimiser spends about a third of a test source's compile time
#   on GoogleTest's assertion macros and fixtures, which gains the tests
#   nothing.

function(_tarvane_targets_in dir out)
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _tarvane_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tarvane_test_code_flags)
  _tarvane_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links MATCHES "(^|;)GTest::")
      continue()
    endif()
    tarvane_unity_build_sources(${target})
    if(TARVANE_SANITIZE)
      # after the build type's -O1 on the command line, so it wins
      target_compile_options(${target} PRIVATE -O0)
    endif()
  endforeach()
endfunction()
