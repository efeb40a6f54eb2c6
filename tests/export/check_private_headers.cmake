# Shows that a caller of the export reaches "export/xls_export.h" and none of the library's
# own headers: with the include directories of each caller, a one-line source is
# preprocessed for the public header, which must be found, and for every other header of
# export/, as "export/<path>", as "<path>" and by its name alone (the layers include each
# other's headers so), none of which may be found. Public headers live in include/ folders.
#   cmake -DCXX=compiler -DEXPORT_DIR=export folder -DWORK_DIR=scratch folder
#         -DCALLERS=name|name -DINCLUDES_<name>=dir|dir... -P check_private_headers.cmake
# Lists are joined with "|": a ";" would split the argument on the test's command line.
foreach(required CXX EXPORT_DIR WORK_DIR CALLERS)
  if(NOT ${required})
    message(FATAL_ERROR "check_private_headers.cmake: ${required} is not set")
  endif()
endforeach()

file(GLOB_RECURSE internal_headers RELATIVE "${EXPORT_DIR}" "${EXPORT_DIR}/*.h")
list(FILTER internal_headers EXCLUDE REGEX "(^|/)include/")
list(SORT internal_headers)
# A glob that finds nothing would let every probe below pass without testing anything.
if(NOT internal_headers)
  message(FATAL_ERROR "No internal headers found under ${EXPORT_DIR}")
endif()

# Preprocesses `include_line` with `flags` in `dir`, a folder that holds nothing else, so
# that the probe's own folder finds no header. Sets `found` when the header was opened, even
# if something it includes in turn was not found (GCC and Clang then report the failure "In
# file included from probe.cpp"), `succeeded` when the preprocessor succeeded, and `error`
# to its messages.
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

string(REPLACE "|" ";" callers "${CALLERS}")
set(reachable)
foreach(caller IN LISTS callers)
  string(REPLACE "|" ";" include_dirs "${INCLUDES_${caller}}")
  list(REMOVE_DUPLICATES include_dirs)
  if(NOT include_dirs)
    message(FATAL_ERROR "No include directories given for ${caller}")
  endif()
  set(flags)
  foreach(dir IN LISTS include_dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  set(probe_dir "${WORK_DIR}/${caller}")
  file(REMOVE_RECURSE "${probe_dir}")
  file(MAKE_DIRECTORY "${probe_dir}")

  list(LENGTH internal_headers count)
  message(STATUS "${caller}: ${count} internal headers, include directories:")
  foreach(dir IN LISTS include_dirs)
    message(STATUS "  ${dir}")
  endforeach()

  # Without this the failures below would prove nothing: the public header and the core
  # headers it includes must come through the same directories.
  probe("${probe_dir}" "#include \"export/xls_export.h\"" "${flags}" found succeeded error)
  if(NOT succeeded)
    message(FATAL_ERROR "${caller} cannot include \"export/xls_export.h\":\n${error}")
  endif()

  foreach(header IN LISTS internal_headers)
    get_filename_component(name "${header}" NAME)
    foreach(spelling "export/${header}" "${header}" "${name}")
      probe("${probe_dir}" "#include \"${spelling}\"" "${flags}" found succeeded error)
      if(found)
        list(APPEND reachable "${caller}: \"${spelling}\"")
      endif()
    endforeach()
  endforeach()
endforeach()

if(reachable)
  list(LENGTH reachable count)
  list(JOIN reachable "\n  " lines)
  message(FATAL_ERROR "${count} includes reach an internal header of the export:\n  ${lines}")
endif()
message(STATUS "No internal header of the export is reachable from ${CALLERS}")
