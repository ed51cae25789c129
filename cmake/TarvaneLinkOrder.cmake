# The order in which a program names the shared libraries it needs.
#
# The dynamic linker looks each symbol a loaded library asks for up in every
# library of the program, in the order the program names them, until one
# defines it; Qt's libraries are bound in full as they load (BIND_NOW), the
# plugins loaded later included, and most of what they ask for is in Qt's
# core libraries and the C++ library. Named first, those are found after one
# or a few libraries instead of a dozen, which takes about an eighth off the
# linking done before main. Only lookups get shorter: what two of these
# libraries both define are copies of the same inline templates' data and type
# information, alike whichever copy is found first.
#
# Not under the sanitizers, whose runtime must come first.
function(tarvane_name_core_libraries_first target)
  if(TARVANE_SANITIZE)
    return()
  endif()
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed"
    $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Qml> $<TARGET_FILE:Qt6::Quick>
    -lstdc++
    "LINKER:--pop-state")
endfunction()
