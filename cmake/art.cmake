# Sprites: every assets/art/<group>/<name>.svg becomes
# ${NEATLY_GENERATED_DIR}/sprites/<group>/<name>.png, named "<group>/<name>" in scene files.
# An SVG's width and height attributes are the sprite's size in canvas units; the PNG is that
# size times NEATLY_ART_SCALE pixels. sprites/manifest.json lists every sprite with its size (and
# the pixel sizes of its smaller copies, for a full-screen picture; see below).

get_filename_component(_neatly_art_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(NEATLY_ART_SCALE "1" CACHE STRING "Pixels per canvas unit of the sprites rendered from SVG")
set(NEATLY_ART_DIR "${NEATLY_ASSET_DIR}/art")
set(NEATLY_SPRITE_DIR "${NEATLY_GENERATED_DIR}/sprites")

find_program(NEATLY_RSVG_CONVERT rsvg-convert)
if(NOT NEATLY_RSVG_CONVERT)
  message(FATAL_ERROR
    "rsvg-convert was not found; it renders the game's sprites from SVG. "
    "Install the Debian package librsvg2-bin (apt-get install librsvg2-bin).")
endif()

# Each rendered PNG goes through neatly_bleed_edges, which gives its clear pixels the colour
# beside them (so filtering draws no dark fringe) and marks the file, so that the game does not
# do it again when it loads the picture (engine/assets/edge_mark.h).
if(NOT TARGET neatly_bleed_edges)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(NEATLY_ART_PNG REQUIRED IMPORTED_TARGET libpng16)
  add_executable(neatly_bleed_edges "${_neatly_art_root}/tools/art/bleed_edges.cpp"
                                    "${_neatly_art_root}/engine/backend/common/edge_bleed.cpp")
  target_include_directories(neatly_bleed_edges PRIVATE "${_neatly_art_root}")
  target_compile_features(neatly_bleed_edges PRIVATE cxx_std_20)
  target_link_libraries(neatly_bleed_edges PRIVATE PkgConfig::NEATLY_ART_PNG)
endif()

# Sizes are kept in thousandths so that a scale like 1.5 works with CMake's integer math.
function(_neatly_art_milli text out_var)
  if(NOT text MATCHES "^([0-9]+)(\\.([0-9]+))?$")
    set(${out_var} "" PARENT_SCOPE)
    return()
  endif()
  set(whole "${CMAKE_MATCH_1}")
  string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 frac)
  string(REGEX REPLACE "^0+([0-9])" "\\1" whole "${whole}")
  string(REGEX REPLACE "^0+([0-9])" "\\1" frac "${frac}")
  math(EXPR milli "${whole} * 1000 + ${frac}")
  set(${out_var} "${milli}" PARENT_SCOPE)
endfunction()

# Thousandths back to a JSON number: 1500 -> 1.5, 2000 -> 2.
function(_neatly_art_number milli out_var)
  math(EXPR whole "${milli} / 1000")
  math(EXPR frac "${milli} % 1000 + 1000")
  string(SUBSTRING "${frac}" 1 3 frac)
  string(REGEX REPLACE "0+$" "" frac "${frac}")
  if(frac STREQUAL "")
    set(${out_var} "${whole}" PARENT_SCOPE)
  else()
    set(${out_var} "${whole}.${frac}" PARENT_SCOPE)
  endif()
endfunction()

_neatly_art_milli("${NEATLY_ART_SCALE}" _neatly_art_scale_milli)
if(NOT _neatly_art_scale_milli OR _neatly_art_scale_milli EQUAL 0)
  message(FATAL_ERROR
    "NEATLY_ART_SCALE is '${NEATLY_ART_SCALE}': expected a positive number such as 1, 2 or 1.5")
endif()

# Reads the root element's width and height of an SVG; sets <prefix>_W, <prefix>_H (as numbers),
# <prefix>_WM, <prefix>_HM (in thousandths) and <prefix>_ERROR (empty when both are plain numbers of canvas units).
function(_neatly_art_svg_size svg prefix)
  set(${prefix}_ERROR "" PARENT_SCOPE)
  file(READ "${svg}" head LIMIT 8192)
  if(NOT head MATCHES "<svg[ \t\r\n]([^>]*)>")
    set(${prefix}_ERROR "no <svg> root element in its first 8 KiB" PARENT_SCOPE)
    return()
  endif()
  set(attrs " ${CMAKE_MATCH_1}")
  foreach(axis width height)
    if(NOT attrs MATCHES "[ \t\r\n]${axis}[ \t\r\n]*=[ \t\r\n]*[\"']([^\"']*)[\"']")
      set(${prefix}_ERROR "the <svg> element has no ${axis} attribute (expected ${axis}=\"N\", N in canvas units)" PARENT_SCOPE)
      return()
    endif()
    set(written "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "px$" "" value "${written}")
    _neatly_art_milli("${value}" milli)
    if(NOT milli)
      set(${prefix}_ERROR "${axis}=\"${written}\" on the <svg> element: expected a positive number of canvas units" PARENT_SCOPE)
      return()
    endif()
    _neatly_art_number(${milli} number)
    if(axis STREQUAL "width")
      set(${prefix}_W "${number}" PARENT_SCOPE)
      set(${prefix}_WM "${milli}" PARENT_SCOPE)
    else()
      set(${prefix}_H "${number}" PARENT_SCOPE)
      set(${prefix}_HM "${milli}" PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

file(GLOB NEATLY_ART_SOURCES CONFIGURE_DEPENDS "${NEATLY_ART_DIR}/*/*.svg")
list(SORT NEATLY_ART_SOURCES)
file(GLOB _neatly_art_misplaced CONFIGURE_DEPENDS
  "${NEATLY_ART_DIR}/*.svg" "${NEATLY_ART_DIR}/*/*/*.svg")
foreach(svg ${_neatly_art_misplaced})
  file(RELATIVE_PATH rel "${NEATLY_ART_DIR}" "${svg}")
  message(WARNING "assets/art/${rel} is ignored: sprites live one folder deep, as assets/art/<group>/<name>.svg")
endforeach()

# A changed scale must re-render every sprite, also with generators that do not track commands.
file(GENERATE OUTPUT "${NEATLY_SPRITE_DIR}/scale.txt" CONTENT "${NEATLY_ART_SCALE}\n")

set(NEATLY_SPRITES "")
set(_neatly_art_outputs "")
set(_neatly_art_manifest "")
set(_neatly_art_failed FALSE)
foreach(svg ${NEATLY_ART_SOURCES})
  file(RELATIVE_PATH rel "${NEATLY_ART_DIR}" "${svg}")
  string(REGEX REPLACE "\\.svg$" "" sprite "${rel}")
  # Editing a source may change its size, which the manifest and the render command carry.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${svg}")

  if(NOT sprite MATCHES "^[a-z0-9_]+/[a-z0-9_]+$")
    message(SEND_ERROR "assets/art/${rel}: a sprite's group and file name may hold only a-z, 0-9 and _")
    set(_neatly_art_failed TRUE)
    continue()
  endif()
  _neatly_art_svg_size("${svg}" size)
  if(size_ERROR)
    message(SEND_ERROR "assets/art/${rel}: ${size_ERROR}")
    set(_neatly_art_failed TRUE)
    continue()
  endif()

  math(EXPR px_w "(${size_WM} * ${_neatly_art_scale_milli} + 500000) / 1000000")
  math(EXPR px_h "(${size_HM} * ${_neatly_art_scale_milli} + 500000) / 1000000")
  if(px_w LESS 1)
    set(px_w 1)
  endif()
  if(px_h LESS 1)
    set(px_h 1)
  endif()

  set(png "${NEATLY_SPRITE_DIR}/${sprite}.png")
  get_filename_component(png_dir "${png}" DIRECTORY)
  # Rendered beside the target and renamed, so a failed render never leaves a PNG that looks fresh.
  add_custom_command(
    OUTPUT "${png}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${png_dir}"
    COMMAND "${NEATLY_RSVG_CONVERT}" --width=${px_w} --height=${px_h} --format=png
            --output "${png}.part" "${svg}"
    COMMAND neatly_bleed_edges "${png}.part" "${png}.bled"
    COMMAND "${CMAKE_COMMAND}" -E rename "${png}.bled" "${png}"
    COMMAND "${CMAKE_COMMAND}" -E remove "${png}.part"
    DEPENDS "${svg}" "${NEATLY_SPRITE_DIR}/scale.txt" neatly_bleed_edges
    COMMENT "Rendering sprite ${sprite} (${px_w}x${px_h})"
    VERBATIM)
  list(APPEND NEATLY_SPRITES "${sprite}")
  list(APPEND _neatly_art_outputs "${png}")

  # A picture as large as the screen (1920x1080 canvas units or more) is drawn at the window's
  # size: it also gets copies at half and two thirds of its pixels, rendered from the source
  # beside it as <name>@<w>x<h>.png, and the game loads the smallest one at least as large as it
  # is drawn (engine/assets/screen_copies.h, which rounds the sizes the same way).
  set(copies_json "")
  if(size_WM GREATER_EQUAL 1920000 AND size_HM GREATER_EQUAL 1080000)
    foreach(fraction "1/2" "2/3")
      string(REPLACE "/" ";" nd "${fraction}")
      list(GET nd 0 num)
      list(GET nd 1 den)
      math(EXPR copy_w "(${px_w} * ${num} * 2 + ${den}) / (2 * ${den})")
      math(EXPR copy_h "(${px_h} * ${num} * 2 + ${den}) / (2 * ${den})")
      set(copy "${NEATLY_SPRITE_DIR}/${sprite}@${copy_w}x${copy_h}.png")
      add_custom_command(
        OUTPUT "${copy}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${png_dir}"
        COMMAND "${NEATLY_RSVG_CONVERT}" --width=${copy_w} --height=${copy_h} --format=png
                --output "${copy}.part" "${svg}"
        COMMAND neatly_bleed_edges "${copy}.part" "${copy}.bled"
        COMMAND "${CMAKE_COMMAND}" -E rename "${copy}.bled" "${copy}"
        COMMAND "${CMAKE_COMMAND}" -E remove "${copy}.part"
        DEPENDS "${svg}" "${NEATLY_SPRITE_DIR}/scale.txt" neatly_bleed_edges
        COMMENT "Rendering sprite ${sprite} at ${copy_w}x${copy_h}"
        VERBATIM)
      list(APPEND _neatly_art_outputs "${copy}")
      string(APPEND copies_json ", [${copy_w}, ${copy_h}]")
    endforeach()
    string(SUBSTRING "${copies_json}" 2 -1 copies_json)
    set(copies_json ", \"copies\": [${copies_json}]")
  endif()
  list(APPEND _neatly_art_manifest
    "    \"${sprite}\": {\"width\": ${size_W}, \"height\": ${size_H}, \"pixels\": [${px_w}, ${px_h}]${copies_json}}")
endforeach()
if(_neatly_art_failed)
  message(FATAL_ERROR "Some art sources under assets/art could not be read; see the errors above.")
endif()

# Sprites whose source was removed would otherwise linger and still load.
file(GLOB_RECURSE _neatly_art_existing "${NEATLY_SPRITE_DIR}/*.png")
foreach(png ${_neatly_art_existing})
  if(NOT png IN_LIST _neatly_art_outputs)
    file(REMOVE "${png}")
  endif()
endforeach()

list(JOIN _neatly_art_manifest ",\n" _neatly_art_manifest)
_neatly_art_number(${_neatly_art_scale_milli} _neatly_art_scale_json)
file(GENERATE OUTPUT "${NEATLY_SPRITE_DIR}/manifest.json" CONTENT
"{
  \"scale\": ${_neatly_art_scale_json},
  \"sprites\": {
${_neatly_art_manifest}
  }
}
")

# Places must repeat their item's outline, and sources must stay pure shapes.
set(_neatly_art_check "${NEATLY_SPRITE_DIR}/check.stamp")
add_custom_command(
  OUTPUT "${_neatly_art_check}"
  COMMAND "${CMAKE_COMMAND}" "-DART_DIR=${NEATLY_ART_DIR}" "-DSTAMP=${_neatly_art_check}"
          -P "${_neatly_art_root}/tools/art/check_art.cmake"
  DEPENDS ${NEATLY_ART_SOURCES} "${_neatly_art_root}/tools/art/check_art.cmake"
  COMMENT "Checking art sources"
  VERBATIM)

add_custom_target(neatly_art ALL DEPENDS ${_neatly_art_outputs} "${_neatly_art_check}")
if(TARGET neatly)
  add_dependencies(neatly neatly_art)
endif()

find_program(NEATLY_BASH bash)
if(NEATLY_BASH)
  add_custom_target(neatly_art_sheet
    COMMAND "${NEATLY_BASH}" "${_neatly_art_root}/tools/art/contact_sheet.sh"
            "${NEATLY_ART_DIR}" "${CMAKE_BINARY_DIR}/art-contact-sheet.png"
    COMMENT "Contact sheet of all sprites: ${CMAKE_BINARY_DIR}/art-contact-sheet.png"
    VERBATIM)
endif()
