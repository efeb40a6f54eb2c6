# What the checks of the headers a caller reaches share, for scripts run with cmake -P (see
# arvelle_header_check in tests/CMakeLists.txt, which passes CXX, WORK_DIR, CALLERS and each
# caller's INCLUDES_<caller> and DEFINES_<caller>): the caller's flags as the build passes
# them, and the preprocessor run on a one-file probe in a folder that holds nothing else, so
# that the probe's own folder finds no header.
# Lists arrive joined with "|": a ";" would split the argument on the test's command line.
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)

# Stops the script `script` when one of the variables named after it is not set.
function(arvelle_require_arguments script)
  foreach(required IN LISTS ARGN)
    if(NOT ${required})
      message(FATAL_ERROR "${script}: ${required} is not set")
    endif()
  endforeach()
endfunction()

# Sets `out` to the -I flags of INCLUDES_<caller> and the -D flags of DEFINES_<caller>.
function(arvelle_caller_flags caller out)
  string(REPLACE "|" ";" include_dirs "${INCLUDES_${caller}}")
  string(REPLACE "|" ";" defines "${DEFINES_${caller}}")
  list(REMOVE_DUPLICATES include_dirs)
  if(NOT include_dirs)
    message(FATAL_ERROR "No include directories given for ${caller}")
  endif()
  list(TRANSFORM include_dirs PREPEND "-I")
  list(TRANSFORM defines PREPEND "-D")
  set(${out} ${include_dirs} ${defines} PARENT_SCOPE)
endfunction()

# Sets `out` to a new, empty folder for `caller`'s probes under WORK_DIR.
function(arvelle_probe_dir caller out)
  set(dir "${WORK_DIR}/${caller}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()

# Preprocesses `source` with the compiler CXX and `flags` as probe.cpp in `dir`. Sets
# `succeeded`, and `output` and `error` to what the preprocessor wrote.
function(arvelle_preprocess dir source flags succeeded output error)
  file(WRITE "${dir}/probe.cpp" "${source}")
  execute_process(
    COMMAND "${CXX}" -std=c++20 ${flags} -E -P probe.cpp
    WORKING_DIRECTORY "${dir}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(status EQUAL 0)
    set(${succeeded} TRUE PARENT_SCOPE)
  else()
    set(${succeeded} FALSE PARENT_SCOPE)
  endif()
  set(${output} "${out}" PARENT_SCOPE)
  set(${error} "${err}" PARENT_SCOPE)
endfunction()

# Preprocesses a source that includes `header` alone. Sets `found` when the header was
# opened, even if something it includes in turn was not found (GCC and Clang then report the
# failure "In file included from probe.cpp"), `succeeded` when the preprocessor succeeded,
# and `error` to its messages.
function(arvelle_probe_include dir header flags found succeeded error)
  arvelle_preprocess("${dir}" "#include \"${header}\"\n" "${flags}" ok output message)
  if(ok OR message MATCHES "included from [^\n]*probe\\.cpp")
    set(${found} TRUE PARENT_SCOPE)
  else()
    set(${found} FALSE PARENT_SCOPE)
  endif()
  set(${succeeded} ${ok} PARENT_SCOPE)
  set(${error} "${message}" PARENT_SCOPE)
endfunction()

# Sets `out` to those of `headers` that an #include of each would open with `flags`: one
# preprocessor run asks __has_include of every spelling, which searches the folders an
# #include "..." searches.
function(arvelle_headers_found dir headers flags out)
  set(source)
  foreach(header IN LISTS headers)
    string(APPEND source "#if __has_include(\"${header}\")\nfound \"${header}\"\n#endif\n")
  endforeach()
  arvelle_preprocess("${dir}" "${source}" "${flags}" succeeded output error)
  if(NOT succeeded)
    message(FATAL_ERROR "Probing in ${dir} failed:\n${error}")
  endif()
  string(REGEX MATCHALL "found \"[^\"]+\"" lines "${output}")
  list(TRANSFORM lines REPLACE "^found \"(.*)\"$" "\\1")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# arvelle_probe_caller(NAME caller REACHES header REACHES_WHEN found|succeeded
#                      BARRED header... RESULT variable)
# Probes with the flags of `caller`, in WORK_DIR/caller: first the one header it must reach,
# and stops the script when that fails (without it the failures that follow would prove
# nothing); then all BARRED spellings in one run. Appends `caller: "header"` to the list
# `variable` for each barred header that was found.
function(arvelle_probe_caller)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;REACHES;REACHES_WHEN;RESULT" "BARRED")
  if(NOT arg_REACHES OR NOT arg_BARRED)
    message(FATAL_ERROR "${arg_NAME}: a header to reach and barred headers needed")
  endif()
  if(NOT arg_REACHES_WHEN MATCHES "^(found|succeeded)$")
    message(FATAL_ERROR "arvelle_probe_caller: REACHES_WHEN is found or succeeded")
  endif()
  arvelle_caller_flags(${arg_NAME} flags)
  arvelle_probe_dir(${arg_NAME} probe_dir)

  arvelle_probe_include("${probe_dir}" "${arg_REACHES}" "${flags}" found succeeded error)
  if(NOT ${arg_REACHES_WHEN})
    message(FATAL_ERROR "${arg_NAME} cannot include \"${arg_REACHES}\":\n${error}")
  endif()
  arvelle_headers_found("${probe_dir}" "${arg_BARRED}" "${flags}" opened)
  set(reached ${${arg_RESULT}})
  foreach(header IN LISTS arg_BARRED)
    if(header IN_LIST opened)
      list(APPEND reached "${arg_NAME}: \"${header}\"")
    endif()
  endforeach()
  set(${arg_RESULT} "${reached}" PARENT_SCOPE)
endfunction()
