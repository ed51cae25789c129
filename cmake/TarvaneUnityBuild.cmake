# Unity builds: a target's sources compiled in batches, one translation unit
# per batch, so headers every source includes are parsed, and the inline code
# they instantiate generated, once per batch instead of once per file. Used
# where many sources share the same heavy headers: the test executables and
# the C++ that the QML compiler generates.
option(TARVANE_UNITY_BUILD "Compile test code and compiled QML in unity batches" ON)
set(TARVANE_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")

# For the C++ the QML compiler generates, whose sources are known only when
# Qt finalises the target: CMake's own batches.
function(tarvane_unity_build target)
  if(TARVANE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVANE_UNITY_BATCH_SIZE})
  endif()
endfunction()

# For sources in the tree: batches that name their sources relative to the
# tree's root. CMake's batches name them by absolute path, so a checkout in
# another folder hashes to other batches and the compiler cache never hits
# across checkouts; these batches are the same text in every checkout, and
# the root reaches the compiler through an option the cache makes relative.
function(tarvane_unity_build_sources target)
  if(NOT TARVANE_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(batch "")
  set(in_batch 0)
  set(index 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${path}" NORMALIZE in_tree)
    if(NOT in_tree)
      continue()
    endif()
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
    string(APPEND batch "#include \"${relative}\"\n")
    set_source_files_properties("${path}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR in_batch "${in_batch} + 1")
    if(in_batch EQUAL TARVANE_UNITY_BATCH_SIZE)
      _tarvane_write_batch(${target} "${binary_dir}" ${index} "${batch}")
      math(EXPR index "${index} + 1")
      set(batch "")
      set(in_batch 0)
    endif()
  endforeach()
  if(in_batch GREATER 0)
    _tarvane_write_batch(${target} "${binary_dir}" ${index} "${batch}")
  endif()
  target_compile_options(${target} PRIVATE "SHELL:-iquote ${CMAKE_SOURCE_DIR}")
endfunction()

function(_tarvane_write_batch target binary_dir index content)
  set(file "${binary_dir}/${target}_unity/batch_${index}.cpp")
  # Written only when the text changes, so a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT "${file}" CONTENT "// generated: sources of ${target}\n${content}" @ONLY)
  target_sources(${target} PRIVATE "${file}")
endfunction()
