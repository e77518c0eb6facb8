# The software renderer's turned, mirrored and huge pictures under valgrind, which sees reads
# inside SDL itself (the sanitizers only see the engine's own code). Not in the sanitizer build:
# valgrind cannot run a program built with the address sanitizer.
find_program(NEATLY_VALGRIND valgrind)
if(NEATLY_VALGRIND AND NOT NEATLY_SANITIZE)
  add_test(NAME turned_pictures_valgrind
    COMMAND "${NEATLY_VALGRIND}" --error-exitcode=1 -q "$<TARGET_FILE:neatly_tests>"
            "--gtest_filter=TurnedPictureTest.*")
  set_tests_properties(turned_pictures_valgrind PROPERTIES TIMEOUT 600 ENVIRONMENT "SDL_VIDEODRIVER=dummy")
endif()
