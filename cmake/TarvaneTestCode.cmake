# Test code in the sanitizer build is compiled without optimisation. The tests
# exercise the libraries, which keep the build's -O1 and all its checks; the
# optimiser spends about a third of a test source's compile time on GoogleTest's
# assertion macros and fixtures, which gains the tests nothing.
#
# Test code is every target that links GoogleTest itself. The function runs
# once at the end of the top-level CMakeLists and covers every target defined
# by then, so a new test target or test source needs nothing of its own.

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
  if(NOT TARVANE_SANITIZE)
    return()
  endif()
  _tarvane_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links MATCHES "(^|;)GTest::")
      # after the build type's -O1 on the command line, so it wins
      target_compile_options(${target} PRIVATE -O0)
    endif()
  endforeach()
endfunction()
