# Shows that each layer of export/ reaches the headers of the layers below it and none of
# those above or beside it: with the include directories of the layer's library, a one-line
# source is preprocessed for a header of its own, which must be found, and for each header
# it must not reach, which must not be found. So an include that runs back up fails to
# compile.
#   cmake -DCXX=compiler -DWORK_DIR=scratch folder -DLAYERS=name|name
#         -DINCLUDES_<name>=dir|dir -DOWN_<name>=header -DBARRED_<name>=header|header
#         -P check_layers.cmake
# Lists are joined with "|": a ";" would split the argument on the test's command line.
foreach(required CXX WORK_DIR LAYERS)
  if(NOT ${required})
    message(FATAL_ERROR "check_layers.cmake: ${required} is not set")
  endif()
endforeach()

# Sets `found` when preprocessing `include_line` with `flags` in `dir` opened the header,
# even if something it includes in turn was not found.
function(probe dir include_line flags found error)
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
  set(${error} "${message}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" layers "${LAYERS}")
set(upward)
foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" include_dirs "${INCLUDES_${layer}}")
  string(REPLACE "|" ";" barred "${BARRED_${layer}}")
  if(NOT include_dirs OR NOT OWN_${layer} OR NOT barred)
    message(FATAL_ERROR "${layer}: include directories, own header and barred headers needed")
  endif()
  set(flags)
  foreach(dir IN LISTS include_dirs)
    list(APPEND flags "-I${dir}")
  endforeach()
  set(probe_dir "${WORK_DIR}/${layer}")
  file(REMOVE_RECURSE "${probe_dir}")
  file(MAKE_DIRECTORY "${probe_dir}")

  # Without this the failures below would prove nothing.
  probe("${probe_dir}" "#include \"${OWN_${layer}}\"" "${flags}" found error)
  if(NOT found)
    message(FATAL_ERROR "${layer} cannot include its own \"${OWN_${layer}}\":\n${error}")
  endif()
  foreach(header IN LISTS barred)
    probe("${probe_dir}" "#include \"${header}\"" "${flags}" found error)
    if(found)
      list(APPEND upward "${layer}: \"${header}\"")
    endif()
  endforeach()
  list(LENGTH barred count)
  message(STATUS "${layer}: none of ${count} headers above or beside it reachable")
endforeach()

if(upward)
  list(JOIN upward "\n  " lines)
  message(FATAL_ERROR "Includes that run back up compile:\n  ${lines}")
endif()
