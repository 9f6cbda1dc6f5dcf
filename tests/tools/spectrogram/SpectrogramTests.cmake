# Tests of the spectrogram tool: a generated tone lands on its row, the picture is the size asked
# for and is written as a PNG.
file(GLOB spectrogram_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(test_tools_spectrogram ${spectrogram_test_sources} ${PIVOT_TEST_SUPPORT_SOURCES})
target_link_libraries(test_tools_spectrogram PRIVATE pivot_spectrogram GTest::gtest pivot_test_main)
pivot_warnings(test_tools_spectrogram)
gtest_discover_tests(test_tools_spectrogram DISCOVERY_TIMEOUT 60)
