# Shows that outside core the extended format is reached through "core/extended.h" alone:
# with the include directories and definitions of each caller, a one-line source is
# preprocessed for "core/extended.h", which must succeed, and for every header of
# core/include/core/detail/, which must stop at its guard (or not be found at all). The
# same headers preprocessed with ARVELLE_CORE_INTERNALS, as core and its own tests see
# them, must succeed, so that a failure above is the guard's and not some other error.
#   cmake -DCXX=compiler -DCORE_DIR=core folder -DWORK_DIR=scratch folder
#         -DCALLERS=name|name -DINCLUDES_<name>=dir|dir... -DDEFINES_<name>=def|def...
#         -P check_back_ends_private.cmake
# Lists are joined with "|": a ";" would split the argument on the test's command line.
include(${CMAKE_CURRENT_LIST_DIR}/../header_probes.cmake)
arvelle_require_arguments(check_back_ends_private.cmake CXX CORE_DIR WORK_DIR CALLERS)

file(GLOB back_ends RELATIVE "${CORE_DIR}/include" "${CORE_DIR}/include/core/detail/*.h")
list(SORT back_ends)
# A glob that finds nothing would let every probe below pass without testing anything.
if(NOT back_ends)
  message(FATAL_ERROR "No headers found under ${CORE_DIR}/include/core/detail")
endif()

string(REPLACE "|" ";" callers "${CALLERS}")
set(reachable)
foreach(caller IN LISTS callers)
  arvelle_caller_flags(${caller} flags)
  arvelle_probe_dir(${caller} probe_dir)
  message(STATUS "${caller}: ${flags}")

  arvelle_probe_include("${probe_dir}" "core/extended.h" "${flags}" found succeeded error)
  if(NOT succeeded)
    message(FATAL_ERROR "${caller} cannot include \"core/extended.h\":\n${error}")
  endif()

  foreach(header IN LISTS back_ends)
    arvelle_probe_include("${probe_dir}" "${header}" "${flags};-DARVELLE_CORE_INTERNALS"
                          found succeeded error)
    if(NOT succeeded)
      message(FATAL_ERROR "Core itself cannot include \"${header}\":\n${error}")
    endif()
    arvelle_probe_include("${probe_dir}" "${header}" "${flags}" found succeeded error)
    if(succeeded)
      list(APPEND reachable "${caller}: \"${header}\"")
    endif()
  endforeach()
endforeach()

if(reachable)
  list(LENGTH reachable count)
  list(JOIN reachable "\n  " lines)
  message(FATAL_ERROR "${count} includes reach a back end of the extended format:\n  ${lines}")
endif()
message(STATUS "No back end of the extended format is reachable from ${CALLERS}")
