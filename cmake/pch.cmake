# Precompiled headers: the standard library and GLM, which every translation unit of the engine,
# the game and the tests parses again (about 105,000 of a component file's 110,000 lines). JSON
# is left out: the registry no longer brings it into every file (engine/core/value_codec.h), and
# the files that still parse it (scene and level files, the services) build as fast without it
# in here (docs/performance.md, the build).
# Only outside headers go in, so a change to one of ours rebuilds what it did before; that each
# of our headers includes what it uses is checked without them (cmake/headers.cmake).
option(NEATLY_PCH "Precompile the standard library and GLM headers" ON)

set(NEATLY_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <functional> <map> <memory>
  <optional> <set> <stdexcept> <string> <string_view> <typeindex> <unordered_map> <utility>
  <vector> <glm/glm.hpp> <glm/gtc/quaternion.hpp>)

# ccache leaves a unit compiled with a precompiled header uncached unless told that the header's
# defines and time stamps may be ignored; with any other launcher nothing changes.
set(_neatly_pch_launcher "")
if(NEATLY_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(_neatly_pch_launcher "${CMAKE_COMMAND}" -E env
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# neatly_use_pch(TARGET...): the targets compile with the shared headers precompiled.
function(neatly_use_pch)
  if(NOT NEATLY_PCH)
    return()
  endif()
  foreach(target ${ARGN})
    if(TARGET ${target})
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        target_precompile_headers(${target} PRIVATE ${NEATLY_PCH_HEADERS})
        # GCC 12 misreads std::string's "text" + string copy (as -Wrestrict, silenced in the
        # root CMakeLists.txt) as out of bounds or overflowing once <filesystem> comes first,
        # as it does here (fixed in GCC 13).
        if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
          target_compile_options(${target} PRIVATE
            -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
        endif()
        if(_neatly_pch_launcher)
          set_property(TARGET ${target} PROPERTY CXX_COMPILER_LAUNCHER ${_neatly_pch_launcher})
        endif()
      endif()
    endif()
  endforeach()
endfunction()

neatly_use_pch(neatly_engine neatly_game)
