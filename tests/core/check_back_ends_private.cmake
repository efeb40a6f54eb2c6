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
foreach(required CXX CORE_DIR WORK_DIR CALLERS)
  if(NOT ${required})
    message(FATAL_ERROR "check_back_ends_private.cmake: ${required} is not set")
  endif()
endforeach()

file(GLOB back_ends RELATIVE "${CORE_DIR}/include" "${CORE_DIR}/include/core/detail/*.h")
list(SORT back_ends)
# A glob that finds nothing would let every probe below pass without testing anything.
if(NOT back_ends)
  message(FATAL_ERROR "No headers found under ${CORE_DIR}/include/core/detail")
endif()

# Preprocesses `include_line` with `flags` in `dir`, a folder that holds nothing else.
# Sets `succeeded` and `error` to the preprocessor's messages.
function(probe dir include_line flags succeeded error)
  file(WRITE "${dir}/probe.cpp" "${include_line}\n")
  execute_process(
    COMMAND "${CXX}" -std=c++20 ${flags} -E probe.cpp
    WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE status
    OUTPUT_QUIET
    ERROR_VARIABLE message)
  if(status EQUAL 0)
    set(${succeeded} TRUE PARENT_SCOPE)
  else()
    set(${succeeded} FALSE PARENT_SCOPE)
  endif()
  set(${error} "${message}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" callers "${CALLERS}")
set(reachable)
foreach(caller IN LISTS callers)
  string(REPLACE "|" ";" include_dirs "${INCLUDES_${caller}}")
  string(REPLACE "|" ";" defines "${DEFINES_${caller}}")
  list(REMOVE_DUPLICATES include_dirs)
  if(NOT include_dirs)
    message(FATAL_ERROR "No include directories given for ${caller}")
  endif()
  set(flags)
  foreach(dir IN LISTS include_dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  foreach(define IN LISTS defines)
    list(APPEND flags "-D${define}")
  endforeach()
  set(probe_dir "${WORK_DIR}/${caller}")
  file(REMOVE_RECURSE "${probe_dir}")
  file(MAKE_DIRECTORY "${probe_dir}")
  message(STATUS "${caller}: ${flags}")

  probe("${probe_dir}" "#include \"core/extended.h\"" "${flags}" succeeded error)
  if(NOT succeeded)
    message(FATAL_ERROR "${caller} cannot include \"core/extended.h\":\n${error}")
  endif()

  foreach(header IN LISTS back_ends)
    probe("${probe_dir}" "#include \"${header}\"" "${flags};-DARVELLE_CORE_INTERNALS"
          succeeded error)
    if(NOT succeeded)
      message(FATAL_ERROR "Core itself cannot include \"${header}\":\n${error}")
    endif()
    probe("${probe_dir}" "#include \"${header}\"" "${flags}" succeeded error)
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
