# Shared compile settings for the project's own code.
add_library(tarvane_warnings INTERFACE)
target_compile_options(tarvane_warnings INTERFACE
  -Wall -Wextra -Wno-missing-field-initializers
  $<$<BOOL:${TARVANE_WERROR}>:-Werror
    -Wno-error=maybe-uninitialized -Wno-error=stringop-overflow
    -Wno-error=array-bounds -Wno-error=restrict -Wno-error=free-nonheap-object>)

# Static libraries that the editor's runtime module links in are compiled as
# position-independent code; calls inside them still bind directly, as in the
# executables (nothing interposes them).
function(tarvane_module_ready target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
endfunction()

# tarvane_library(<folder-name> [DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...])
#
# One library per folder under libs/: sources are src/**/*.cpp, public headers
# include/, tests tests/**/*.cpp built into one executable registered with ctest.
function(tarvane_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;TEST_DEPS" ${ARGN})
  string(REPLACE "-" "_" target ${name})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    tarvane_module_ready(${target})
    target_include_directories(${target} PUBLIC include PRIVATE src)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} tarvane_warnings)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE include)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests AND TARVANE_BUILD_TESTS)
    add_executable(${target}_tests ${tests})
    target_include_directories(${target}_tests PRIVATE src tests)
    target_link_libraries(${target}_tests PRIVATE ${target} ${ARG_TEST_DEPS}
      GTest::gtest_main GTest::gmock tarvane_warnings)
    add_test(NAME ${target} COMMAND ${target}_tests)
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "TARVANE_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  endif()
endfunction()
