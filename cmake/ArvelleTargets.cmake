# Strict warnings for every target of the project, applied through one helper so
# that no target can forget them.
function(arvelle_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
  # Clang's -Wconversion also takes in sign conversions, which GCC's leaves out for C++:
  # both compilers check the same narrowing conversions, and index arithmetic between int and
  # size_t stays as the standard containers make it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
  # GCC 12 at -O3 inlines std::string's copies far enough to report an overlapping memcpy
  # where none can happen (its bug 105329, on assignments and operator+ of short strings).
  # Silenced here once for that compiler, rather than each such line written around it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(ARVELLE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The workshop's shared fixtures and validators, when there is such a folder (CI passes
# ../shared). Empty: the tests use only what the repository holds.
set(ARVELLE_SHARED_DIR "" CACHE PATH
    "Folder with the shared validators/ and fixtures/ for extra checks (empty: none)")
