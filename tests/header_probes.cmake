# What the checks of the headers a caller reaches share, for scripts run with cmake -P: the
# caller's flags as the build passes them, and the preprocessor run on a one-file probe.

# Sets `out` to the -I flags of INCLUDES_<caller> and the -D flags of DEFINES_<caller>, lists
# joined with "|" (a ";" would split the argument on the test's command line).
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

# Preprocesses `source` with the compiler CXX and `flags` as probe.cpp in `dir`, a folder
# that holds nothing else, so that only the include directories find a header. Sets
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

# Sets `out` to a new, empty folder for `caller`'s probes under WORK_DIR.
function(arvelle_probe_dir caller out)
  set(dir "${WORK_DIR}/${caller}")
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  set(${out} "${dir}" PARENT_SCOPE)
endfunction()
