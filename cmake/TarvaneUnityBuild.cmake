# Unity builds: a target's sources compiled in batches, one translation unit
# per batch, so headers every source includes are parsed, and the inline code
# they instantiate generated, once per batch instead of once per file. Used
# where many sources share the same heavy headers: the test executables and
# the C++ that the QML compiler generates.
option(TARVANE_UNITY_BUILD "Compile test code and compiled QML in unity batches" ON)
set(TARVANE_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")

function(tarvane_unity_build target)
  if(TARVANE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TARVANE_UNITY_BATCH_SIZE})
  endif()
endfunction()
