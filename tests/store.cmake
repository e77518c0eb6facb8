# The helper process of the preference store's kill and full-disk tests.
add_executable(neatly_store_writer "${CMAKE_CURRENT_LIST_DIR}/store_writer/main.cpp")
target_link_libraries(neatly_store_writer PRIVATE neatly_engine)
target_include_directories(neatly_store_writer PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
target_compile_definitions(neatly_tests PRIVATE
  NEATLY_STORE_WRITER="$<TARGET_FILE:neatly_store_writer>")
add_dependencies(neatly_tests neatly_store_writer)
