# Tests of the content tools: the tap moments of small level strings, the song tool's onsets (found
# again in the rendered audio) and the level checker's verdicts on a winnable level and on one whose
# song is too short (played through the real game, so they need pivot).
file(GLOB content_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(test_tools_content ${content_test_sources} ${PIVOT_TEST_SUPPORT_SOURCES})
target_link_libraries(test_tools_content PRIVATE pivot_content GTest::gtest GTest::gmock pivot_test_main)
target_compile_definitions(test_tools_content PRIVATE PIVOT_EXECUTABLE="$<TARGET_FILE:pivot>")
add_dependencies(test_tools_content pivot)
pivot_warnings(test_tools_content)
gtest_discover_tests(test_tools_content DISCOVERY_TIMEOUT 60)
