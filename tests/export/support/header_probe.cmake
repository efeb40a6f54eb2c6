# What the checks of reachable headers share (check_layers.cmake, check_private_headers.cmake):
# a one-line source that includes a header is preprocessed with the include directories of
# one target, in a folder that holds nothing else so that the probe's own folder finds no
# header. A header counts as reached when the preprocessor opened it, even if something it
# includes in turn was not found (GCC and Clang then report the failure "In file included
# from probe.cpp").
# Lists arrive joined with "|": a ";" would split the argument on the test's command line.

# Stops the script when one of the variables after `script` is not set.
function(require_arguments script)
  foreach(required IN LISTS ARGN)
    if(NOT ${required})
      message(FATAL_ERROR "${script}: ${required} is not set")
    endif()
  endforeach()
endfunction()

# Preprocesses `include_line` with `flags` in `dir`. Sets `found` when the header was opened,
# `succeeded` when the preprocessor succeeded, and `error` to its messages.
function(probe dir include_line flags found succeeded error)
  file(WRITE "${dir}/probe.cpp" "${include_line}\n")
  execute_process(
    COMMAND "${CXX}" -std=c++20 ${flags} -E probe.cpp
    WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE status
    OUTPUT_QUIET
    ERROR_VARIABLE message)
  if(status EQUAL 0 OR message MATCHES "included from [^\n]*probe\\.cpp")
    set(${found} TRUE PARENT_SCOPE)
  else()
    set(${found} FALSE PARENT_SCOPE)
  endif()
  if(status EQUAL 0)
    set(${succeeded} TRUE PARENT_SCOPE)
  else()
    set(${succeeded} FALSE PARENT_SCOPE)
  endif()
  set(${error} "${message}" PARENT_SCOPE)
endfunction()

# probe_target(NAME name INCLUDES dir|dir REACHES header REACHES_WHEN found|succeeded
#              BARRED header... RESULT variable)
# Probes with the include directories of the target `name`, in WORK_DIR/name (WORK_DIR and
# CXX as the calling script was given them): first the one
# header it must reach, and stops the script when that fails (without it the failures that
# follow would prove nothing); then each BARRED spelling. Appends `name: "header"` to the
# list `variable` for each barred header that was reached.
function(probe_target)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;INCLUDES;REACHES;REACHES_WHEN;RESULT" "BARRED")
  string(REPLACE "|" ";" include_dirs "${arg_INCLUDES}")
  list(REMOVE_DUPLICATES include_dirs)
  if(NOT include_dirs OR NOT arg_REACHES OR NOT arg_BARRED)
    message(FATAL_ERROR "${arg_NAME}: include directories, a header to reach and barred "
                        "headers needed")
  endif()
  if(NOT arg_REACHES_WHEN MATCHES "^(found|succeeded)$")
    message(FATAL_ERROR "probe_target: REACHES_WHEN is found or succeeded")
  endif()
  set(flags)
  foreach(dir IN LISTS include_dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  set(probe_dir "${WORK_DIR}/${arg_NAME}")
  file(REMOVE_RECURSE "${probe_dir}")
  file(MAKE_DIRECTORY "${probe_dir}")

  probe("${probe_dir}" "#include \"${arg_REACHES}\"" "${flags}" found succeeded error)
  if(NOT ${arg_REACHES_WHEN})
    message(FATAL_ERROR "${arg_NAME} cannot include \"${arg_REACHES}\":\n${error}")
  endif()
  set(reached ${${arg_RESULT}})
  foreach(header IN LISTS arg_BARRED)
    probe("${probe_dir}" "#include \"${header}\"" "${flags}" found succeeded error)
    if(found)
      list(APPEND reached "${arg_NAME}: \"${header}\"")
    endif()
  endforeach()
  set(${arg_RESULT} "${reached}" PARENT_SCOPE)
endfunction()
