# Shows that a caller of the export reaches "export/xls_export.h" and none of the library's
# own headers: with the include directories of each caller, a one-line source is
# preprocessed for the public header, which must succeed, and one run asks __has_include of
# every other header of export/, as "export/<path>", as "<path>" and by its name alone (the
# layers include each other's headers so), none of which may be found. Public headers live
# in include/ folders.
#   cmake -DCXX=compiler -DEXPORT_DIR=export folder -DWORK_DIR=scratch folder
#         -DCALLERS=name|name -DINCLUDES_<name>=dir|dir... -P check_private_headers.cmake
# Lists are joined with "|": a ";" would split the argument on the test's command line.
include(${CMAKE_CURRENT_LIST_DIR}/../header_probes.cmake)
arvelle_require_arguments(check_private_headers.cmake CXX EXPORT_DIR WORK_DIR CALLERS)

file(GLOB_RECURSE internal_headers RELATIVE "${EXPORT_DIR}" "${EXPORT_DIR}/*.h")
list(FILTER internal_headers EXCLUDE REGEX "(^|/)include/")
list(SORT internal_headers)
# A glob that finds nothing would let every probe below pass without testing anything.
if(NOT internal_headers)
  message(FATAL_ERROR "No internal headers found under ${EXPORT_DIR}")
endif()

# Every spelling of every internal header a caller might try.
set(barred)
foreach(header IN LISTS internal_headers)
  get_filename_component(name "${header}" NAME)
  list(APPEND barred "export/${header}" "${header}" "${name}")
endforeach()
list(LENGTH internal_headers count)

string(REPLACE "|" ";" callers "${CALLERS}")
set(reachable)
foreach(caller IN LISTS callers)
  string(REPLACE "|" ";" include_dirs "${INCLUDES_${caller}}")
  list(REMOVE_DUPLICATES include_dirs)
  message(STATUS "${caller}: ${count} internal headers, include directories:")
  foreach(dir IN LISTS include_dirs)
    message(STATUS "  ${dir}")
  endforeach()
  # The public header and the core headers it includes must come through the same
  # directories, not merely be opened.
  arvelle_probe_caller(NAME ${caller} REACHES "export/xls_export.h" REACHES_WHEN succeeded
                       BARRED ${barred} RESULT reachable)
endforeach()

if(reachable)
  list(LENGTH reachable count)
  list(JOIN reachable "\n  " lines)
  message(FATAL_ERROR "${count} includes reach an internal header of the export:\n  ${lines}")
endif()
message(STATUS "No internal header of the export is reachable from ${CALLERS}")
