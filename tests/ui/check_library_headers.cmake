# Shows that each ui library publishes only the headers in its include/<folder>/: with the
# include directories of each caller, a caller reaches a ui library's public headers as
# "<folder>/<name>" exactly when it links that library (or reaches it through a library's
# public links), and never reaches by any spelling a header another ui library keeps beside
# its sources. One preprocessor run per caller asks __has_include of every spelling.
#   cmake -DCXX=compiler -DUI_DIR=ui folder -DWORK_DIR=scratch folder -DCALLERS=name|name
#         -DINCLUDES_<name>=dir|dir... -DOWN_<name>=folder -DLINKED_<name>=folder|folder...
#         -P check_library_headers.cmake
# OWN_<name> is the caller's own folder (empty for a program), whose headers it may reach.
# Lists are joined with "|": a ";" would split the argument on the test's command line.
cmake_policy(SET CMP0057 NEW)  # if(... IN_LIST ...)
include(${CMAKE_CURRENT_LIST_DIR}/../header_probes.cmake)
arvelle_require_arguments(check_library_headers.cmake CXX UI_DIR WORK_DIR CALLERS)

file(GLOB_RECURSE headers RELATIVE "${UI_DIR}" "${UI_DIR}/*.h")
list(SORT headers)
# Every header as: its folder, whether it is public, and the spellings to probe.
set(probes)
foreach(header IN LISTS headers)
  string(REGEX MATCH "^[^/]+" folder "${header}")
  get_filename_component(name "${header}" NAME)
  if(header MATCHES "^${folder}/include/${folder}/[^/]+$")
    list(APPEND probes "${folder}|public|${folder}/${name}" "${folder}|other|${name}")
  else()
    list(APPEND probes "${folder}|other|${folder}/${name}" "${folder}|other|${name}")
  endif()
endforeach()
# A glob that finds no public header would let every probe below pass without testing.
if(NOT probes MATCHES "\\|public\\|")
  message(FATAL_ERROR "No public headers found under ${UI_DIR}/*/include")
endif()

string(REPLACE "|" ";" callers "${CALLERS}")
set(faults)
foreach(caller IN LISTS callers)
  string(REPLACE "|" ";" linked "${LINKED_${caller}}")
  arvelle_caller_flags(${caller} flags)
  arvelle_probe_dir(${caller} probe_dir)
  set(spellings)
  foreach(probe IN LISTS probes)
    string(REPLACE "|" ";" fields "${probe}")
    list(GET fields 2 spelling)
    list(APPEND spellings "${spelling}")
  endforeach()
  arvelle_headers_found("${probe_dir}" "${spellings}" "${flags}" reached)
  list(LENGTH reached count)
  message(STATUS "${caller} (linking ${linked}): ${count} spellings reached")

  foreach(probe IN LISTS probes)
    string(REPLACE "|" ";" fields "${probe}")
    list(GET fields 0 folder)
    list(GET fields 1 kind)
    list(GET fields 2 spelling)
    if(folder STREQUAL "${OWN_${caller}}")
      continue()
    endif()
    list(FIND reached "${spelling}" at)
    if(kind STREQUAL "public" AND folder IN_LIST linked)
      if(at EQUAL -1)
        list(APPEND faults "${caller} links ${folder} but cannot include \"${spelling}\"")
      endif()
    elseif(NOT at EQUAL -1)
      list(APPEND faults "${caller} reaches \"${spelling}\" of ${folder}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(LENGTH faults count)
  list(JOIN faults "\n  " lines)
  message(FATAL_ERROR "${count} faults in what the ui libraries publish:\n  ${lines}")
endif()
message(STATUS "Each ui library is reached through its own include folder alone")
