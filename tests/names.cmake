# The C++ renaming script (tools/names/rename.py): its own tests, and a check that the tree has
# nothing left for it to rename (new code uses the plain C++ names of docs/names.md).
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME names_rename_script
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/names/rename_test.py")
  add_test(NAME names_all_plain
    COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/tools/names/rename.py" "${CMAKE_SOURCE_DIR}"
            --dry-run)
  set_tests_properties(names_all_plain PROPERTIES
    PASS_REGULAR_EXPRESSION "nothing to rename: every name is plain already")
endif()
