# Hint pictures: each level template "Diveri Zevo/N" rendered solved into
# ${NEATLY_GENERATED_DIR}/Resources/Level Images/N.png by tools/hints (neatly_hint_maker), which
# also refuses a level that cannot be won. A picture is remade when its level file, a sprite or
# the tool changes.

file(GLOB NEATLY_LEVEL_FILES CONFIGURE_DEPENDS "${NEATLY_ASSET_DIR}/Resources/Diveri Zevo/*.json")
list(SORT NEATLY_LEVEL_FILES)
set(NEATLY_HINT_DIR "${NEATLY_GENERATED_DIR}/Resources/Level Images")

set(_neatly_hint_sprites "")
foreach(sprite ${NEATLY_SPRITES})
  list(APPEND _neatly_hint_sprites "${NEATLY_SPRITE_DIR}/${sprite}.png")
endforeach()

set(_neatly_hint_outputs "")
foreach(level ${NEATLY_LEVEL_FILES})
  get_filename_component(model "${level}" NAME_WE)
  set(png "${NEATLY_HINT_DIR}/${model}.png")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND neatly_hint_maker --out "${NEATLY_HINT_DIR}" "${level}"
    DEPENDS "${level}" neatly_hint_maker ${_neatly_hint_sprites}
    COMMENT "Rendering the hint picture of level ${model}"
    VERBATIM)
  list(APPEND _neatly_hint_outputs "${png}")
endforeach()

# A level that was removed loses its picture.
file(GLOB _neatly_hint_existing "${NEATLY_HINT_DIR}/*.png")
foreach(png ${_neatly_hint_existing})
  if(NOT png IN_LIST _neatly_hint_outputs)
    file(REMOVE "${png}")
  endif()
endforeach()

add_custom_target(neatly_hints ALL DEPENDS ${_neatly_hint_outputs})
if(TARGET neatly_art)
  add_dependencies(neatly_hints neatly_art)
endif()
