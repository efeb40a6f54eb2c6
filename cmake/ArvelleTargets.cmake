# Strict warnings for every target of the project, applied through one helper so
# that no target can forget them.
function(arvelle_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(ARVELLE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The workshop's shared fixtures and validators, when there is such a folder (CI passes
# ../shared). Empty: the tests use only what the repository holds.
set(ARVELLE_SHARED_DIR "" CACHE PATH
    "Folder with the shared validators/ and fixtures/ for extra checks (empty: none)")
