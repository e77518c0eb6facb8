# The autoplay bot plays the tutorial and every authored level through real pointer events; it
# must pass them all, and there must be at least the six first levels.
add_test(NAME autoplay COMMAND neatly --autoplay --seed 1)
set_tests_properties(autoplay PROPERTIES
  TIMEOUT 300
  PASS_REGULAR_EXPRESSION "\n([6-9]|[1-9][0-9]+) passed, 0 failed\n"
  FAIL_REGULAR_EXPRESSION "failed: ")

# The hint picture maker's level checks: the game's levels pass, broken fixtures are refused
# with a message that names what is wrong.
add_test(NAME level_checks COMMAND neatly_hint_maker --check ${NEATLY_LEVEL_FILES})
set(_neatly_bad_levels
  "bad_no_place|'Items/Table/cup' has no place: 'Places/Table' has no child named 'cup'"
  "bad_sequence_gap|numbered 0, 1, 2"
  "bad_twice|two items are named 'cup'"
  "bad_containers_short|5 items, but the containers hold 6 when full"
  "bad_shelves_kinds|4 items named 'cookie', but a shelf takes 3"
  "bad_sides_touching|item 'Items/Mess/cup' starts touching zone 'Items/Left'"
  "bad_sorting_kind|the kind entry 'Kinds/Table/apple' of 'Items/Table/banana' is named 'apple'"
  "bad_stains_clean|stain 'Items/Mud/print 2' starts clean \\(alpha 0\\), so it is never counted"
  "bad_rotate_offgrid|piece 'Items/Frames/tree' starts at 15 degrees, which 30-degree clicks never bring upright"
  "bad_rotate_far|piece 'Items/Frames/tree' starts at 180 degrees, 6 clicks from upright \\(at most 3\\)"
  "bad_buttons_stages|ButtonCleaning has 1 stage picture\\(s\\), a button needs at least two"
  "bad_under_button|item 'Items/Table/cup' starts at \\(-840, 420\\) from the canvas's centre, outside the area items may be held in"
  "bad_start_overlap|items 'Items/Table/cup' and 'Items/Table/plate' start overlapping by 77 units"
  "bad_start_on_bin|item 'Items/Table/apple' starts on 'Items/Table/banana' \\(by 152 units\\), where items go"
  "bad_syntax|bad_syntax.json: error: line 3, column [0-9]+: not JSON")
foreach(entry ${_neatly_bad_levels})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 message)
  add_test(NAME level_checks_${name}
    COMMAND neatly_hint_maker --check "${CMAKE_SOURCE_DIR}/tools/hints/fixtures/${name}.json")
  set_tests_properties(level_checks_${name} PROPERTIES PASS_REGULAR_EXPRESSION "${message}")
endforeach()

# Rotation levels are checked as the rotation scene plays them.
file(GLOB _neatly_rotation_levels "${NEATLY_ASSET_DIR}/Resources/RotationLevel/*.json")
add_test(NAME level_checks_rotation COMMAND neatly_hint_maker --check ${_neatly_rotation_levels})
set(_neatly_bad_rotation_levels
  "2|2.json: error: level 2 is the record player"
  "bad_no_collider|bad_no_collider.json: error: piece '1' has no 2D collider"
  "bad_upright|piece '1' starts upright"
  "bad_player_zone|zone 'Right Channel' lies outside the needle's swing")
foreach(entry ${_neatly_bad_rotation_levels})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 message)
  add_test(NAME level_checks_rotation_${name} COMMAND neatly_hint_maker --check
    "${CMAKE_SOURCE_DIR}/tools/hints/fixtures/RotationLevel/${name}.json")
  set_tests_properties(level_checks_rotation_${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "${message}")
endforeach()

# Generated levels: every kind that generates proves its seeds 0..N-1 (the level checker accepts
# each level and the bot wins it), one kind a test so they run side by side. Sanitizer builds,
# several times slower, prove fewer.
if(NEATLY_SANITIZE)
  set(_neatly_generated_seeds 100)
else()
  set(_neatly_generated_seeds 1000)
endif()
set(_neatly_generated_kinds placing sequence sorting containers shelves side-zones stains
  click-rotation buttons)
foreach(kind ${_neatly_generated_kinds})
  add_test(NAME generated_${kind}
    COMMAND neatly --autoplay --generated ${_neatly_generated_seeds} --kind ${kind})
  set_tests_properties(generated_${kind} PROPERTIES
    TIMEOUT 900
    PASS_REGULAR_EXPRESSION "\n${_neatly_generated_seeds} passed, 0 failed\n"
    FAIL_REGULAR_EXPRESSION "failed: ")
  # One seed gives the same bytes in every build: the file written now is the one kept.
  add_test(NAME generated_${kind}_bytes
    COMMAND ${CMAKE_COMMAND} -DNEATLY=$<TARGET_FILE:neatly> -DKIND=${kind}
      -DEXPECTED=${CMAKE_SOURCE_DIR}/tests/assets/generated/${kind}.json
      -DOUT=${CMAKE_CURRENT_BINARY_DIR}/generated_${kind}.json
      -P ${CMAKE_SOURCE_DIR}/tests/support/generated_bytes.cmake)
endforeach()

# A level file from anyone is only read, never trusted: a root whose size is not two whole
# numbers is refused with what was expected, never read as one.
add_test(NAME prove_bad_root_size
  COMMAND neatly --prove ${CMAKE_SOURCE_DIR}/tools/hints/fixtures/bad_root_size.json)
set_tests_properties(prove_bad_root_size PROPERTIES
  PASS_REGULAR_EXPRESSION "bad_root_size.json: not proven: the level cannot be built: .*/rect/size: expected a list of 2 numbers")
