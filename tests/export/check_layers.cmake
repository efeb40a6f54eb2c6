# Shows that each layer of export/ reaches the headers of the layers below it and none of
# those above or beside it: with the include directories of the layer's library, a one-line
# source is preprocessed for a header of its own, which must be found, and for each header
# it must not reach, which must not be found. So an include that runs back up fails to
# compile.
#   cmake -DCXX=compiler -DWORK_DIR=scratch folder -DLAYERS=name|name
#         -DINCLUDES_<name>=dir|dir -DOWN_<name>=header -DBARRED_<name>=header|header
#         -P check_layers.cmake
# Lists are joined with "|": a ";" would split the argument on the test's command line.
include("${CMAKE_CURRENT_LIST_DIR}/support/header_probe.cmake")
require_arguments(check_layers.cmake CXX WORK_DIR LAYERS)

string(REPLACE "|" ";" layers "${LAYERS}")
set(upward)
foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" barred "${BARRED_${layer}}")
  probe_target(NAME ${layer} INCLUDES "${INCLUDES_${layer}}"
               REACHES "${OWN_${layer}}" REACHES_WHEN found BARRED ${barred} RESULT upward)
  list(LENGTH barred count)
  message(STATUS "${layer}: none of ${count} headers above or beside it reachable")
endforeach()

if(upward)
  list(JOIN upward "\n  " lines)
  message(FATAL_ERROR "Includes that run back up compile:\n  ${lines}")
endif()
