# Every header of the engine and the game compiles on its own: one translation unit per header,
# holding nothing but that header (twice, for its include guard). Built by the test
# headers_compile_alone, not by default, and without the precompiled headers (cmake/pch.cmake),
# which would hide a missing include.
file(GLOB_RECURSE NEATLY_HEADERS CONFIGURE_DEPENDS RELATIVE "${CMAKE_SOURCE_DIR}"
  "${CMAKE_SOURCE_DIR}/engine/*.h" "${CMAKE_SOURCE_DIR}/game/*.h")
set(_neatly_header_units "")
foreach(header ${NEATLY_HEADERS})
  string(REGEX REPLACE "\\.h$" ".cpp" unit "${CMAKE_BINARY_DIR}/header_check/${header}")
  set(content "#include \"${header}\"\n#include \"${header}\"\n")
  if(EXISTS "${unit}")
    file(READ "${unit}" old)
  else()
    set(old "")
  endif()
  if(NOT old STREQUAL content)  # rewritten only when new, so nothing recompiles needlessly
    file(WRITE "${unit}" "${content}")
  endif()
  list(APPEND _neatly_header_units "${unit}")
endforeach()

if(_neatly_header_units AND TARGET neatly_game)
  add_library(neatly_header_check OBJECT EXCLUDE_FROM_ALL ${_neatly_header_units})
  target_link_libraries(neatly_header_check PRIVATE neatly_game)
  # Parsed, not optimised: the check is about includes, and quick.
  target_compile_options(neatly_header_check PRIVATE -O0 -g0)
  if(NEATLY_BUILD_TESTS)
    add_test(NAME headers_compile_alone
      COMMAND "${CMAKE_COMMAND}" --build "${CMAKE_BINARY_DIR}" --target neatly_header_check -j2)
    set_tests_properties(headers_compile_alone PROPERTIES TIMEOUT 1200)
  endif()
endif()
