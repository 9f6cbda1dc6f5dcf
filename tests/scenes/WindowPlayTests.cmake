# The play scene in a real window: the desktop backend (SDL2 and Mesa's OpenGL) under the virtual
# display scripts/test.sh starts, the real music plug-in loaded by name, and a generated click
# track as the song. Needs LAME for the click track, like the plug-in's own test. Also a level
# that cannot be played, whose reason must stay inside the window, the first frame the
# application shows, the ending on the last level with the packaged art, and level 0 won by
# keyboard from the home screen; an own level made from a dropped song and won (OwnLevelWindowTest);
# and a picture of every screen (ScreenTourWindowTest).
if(TARGET fmodex_click_track)
  add_executable(test_scenes_window
    ${CMAKE_CURRENT_LIST_DIR}/WindowPlayTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CannotPlayWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirstFrameWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GameCompleteWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardPlayWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/OwnLevelWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScreenTourWindowTest.cpp
    # Keeps Mesa's drivers mapped to the end, so that LeakSanitizer can attribute their memory.
    ${PROJECT_SOURCE_DIR}/tests/engine/platform/sdl/KeepDriversLoaded.cpp
    ${PIVOT_TEST_SUPPORT_SOURCES})
  target_link_libraries(test_scenes_window PRIVATE pivot_game fmodex_click_track GTest::gtest pivot_test_main
    ${CMAKE_DL_LIBS})
  target_include_directories(test_scenes_window PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(test_scenes_window PRIVATE PIVOT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    PIVOT_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots"
    PIVOT_PACKAGED_DIR="${CMAKE_BINARY_DIR}/game")
  add_dependencies(test_scenes_window FMODEx content content_sprites)
  # The game loads libFMODEx.so by bare name; an old-style RPATH to the plug-in's folder is searched
  # even when the sanitizer runtime makes the dlopen call on the game's behalf.
  set_target_properties(test_scenes_window PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:FMODEx>")
  target_link_options(test_scenes_window PRIVATE "LINKER:--disable-new-dtags")
  pivot_warnings(test_scenes_window)
  include(GoogleTest)
  # Both the game's audio device and the plug-in's go to SDL's disk driver (files the test reads back).
  gtest_discover_tests(test_scenes_window DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=disk" TIMEOUT 120 RUN_SERIAL TRUE)
endif()
