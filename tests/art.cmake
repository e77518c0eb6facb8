# The art pipeline checks itself on small fixture sources (and the game's art).
add_test(NAME art_pipeline COMMAND bash "${CMAKE_SOURCE_DIR}/tools/art/selftest.sh")
set_tests_properties(art_pipeline PROPERTIES TIMEOUT 300)
