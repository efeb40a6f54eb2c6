# Shows that each layer of export/ reaches the headers of the layers below it and none of
# those above or beside it: with the include directories of the layer's library, a one-line
# source is preprocessed for a header of its own, which must be found, and one run asks
# __has_include of each header it must not reach, none of which may be found. So an include
# that runs back up fails to compile.
#   cmake -DCXX=compiler -DWORK_DIR=scratch folder -DCALLERS=layer|layer
#         -DINCLUDES_<layer>=dir|dir -DOWN_<layer>=header -DBARRED_<layer>=header|header
#         -P check_layers.cmake
# CALLERS names the layers' libraries. Lists are joined with "|": a ";" would split the
# argument on the test's command line.
include(${CMAKE_CURRENT_LIST_DIR}/../header_probes.cmake)
arvelle_require_arguments(check_layers.cmake CXX WORK_DIR CALLERS)

string(REPLACE "|" ";" layers "${CALLERS}")
set(upward)
foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" barred "${BARRED_${layer}}")
  arvelle_probe_caller(NAME ${layer} REACHES "${OWN_${layer}}" REACHES_WHEN found
                       BARRED ${barred} RESULT upward)
  list(LENGTH barred count)
  message(STATUS "${layer}: none of ${count} headers above or beside it reachable")
endforeach()

if(upward)
  list(JOIN upward "\n  " lines)
  message(FATAL_ERROR "Includes that run back up compile:\n  ${lines}")
endif()
