# The plug-in's test: loads the built libFMODEx.so by name (the test's run path points at it) and plays
# generated MP3 files through SDL's disk audio driver, reading back what the device was given.
add_executable(test_plugin ${CMAKE_CURRENT_LIST_DIR}/FMODExLibraryTest.cpp ${PIVOT_TEST_SUPPORT_SOURCES})
target_link_libraries(test_plugin PRIVATE fmodex_click_track GTest::gtest pivot_test_main ${CMAKE_DL_LIBS})
target_include_directories(test_plugin PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(test_plugin FMODEx)
# An old-style RPATH on the executable: dlopen by bare name searches it even when the sanitizer runtime
# makes the call on the test's behalf (a RUNPATH would only count for the calling object itself).
set_target_properties(test_plugin PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:FMODEx>")
target_link_options(test_plugin PRIVATE "LINKER:--disable-new-dtags")
pivot_warnings(test_plugin)
include(GoogleTest)
gtest_discover_tests(test_plugin DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=disk" TIMEOUT 60 RUN_SERIAL TRUE)

# The library exports the thirteen entry points and nothing else.
add_test(NAME plugin_exports_only_the_entry_points
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:FMODEx> -P ${CMAKE_CURRENT_LIST_DIR}/CheckExports.cmake)

# The plug-in's stream clock on its own, fed exact callback times.
add_executable(test_plugin_stream_clock ${CMAKE_CURRENT_LIST_DIR}/StreamClockTest.cpp ${PIVOT_TEST_SUPPORT_SOURCES})
target_link_libraries(test_plugin_stream_clock PRIVATE fmodex_player GTest::gtest pivot_test_main)
pivot_warnings(test_plugin_stream_clock)
gtest_discover_tests(test_plugin_stream_clock DISCOVERY_TIMEOUT 60)

# The music player on its own stream clock: the test makes each device callback and sets the clock.
add_executable(test_plugin_player ${CMAKE_CURRENT_LIST_DIR}/MusicPlayerTest.cpp ${PIVOT_TEST_SUPPORT_SOURCES})
target_link_libraries(test_plugin_player PRIVATE fmodex_player fmodex_click_track GTest::gtest pivot_test_main)
target_include_directories(test_plugin_player PRIVATE ${PROJECT_SOURCE_DIR})
pivot_warnings(test_plugin_player)
gtest_discover_tests(test_plugin_player DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# The player's playhead on its own, fed a ring by hand: the song stays on the stream clock after a stall.
add_executable(test_plugin_playhead ${CMAKE_CURRENT_LIST_DIR}/PlayheadTest.cpp ${PIVOT_TEST_SUPPORT_SOURCES})
target_link_libraries(test_plugin_playhead PRIVATE fmodex_player GTest::gtest pivot_test_main)
target_include_directories(test_plugin_playhead PRIVATE ${PROJECT_SOURCE_DIR})
pivot_warnings(test_plugin_playhead)
gtest_discover_tests(test_plugin_playhead DISCOVERY_TIMEOUT 60)
