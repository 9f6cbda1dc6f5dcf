# Warnings every target of ours is built with; CI turns them into errors.
function(pivot_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
  if(PIVOT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Every .cpp file below DIR into OUT, leaving out the subfolders listed after EXCLUDE (those that
# are modules or suites of their own, such as render/gl inside render).
function(pivot_sources_below out dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "EXCLUDE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(subfolder ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${subfolder}/")
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# One static library for one engine module: every .cpp file below DIR (but the subfolders named
# after EXCLUDE).
function(pivot_module name dir)
  pivot_sources_below(sources ${dir} ${ARGN})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    pivot_warnings(${name})
    set(${name}_SCOPE PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    set(${name}_SCOPE INTERFACE PARENT_SCOPE)
  endif()
endfunction()

# Every test program carries the leak checker's suppressions for system libraries, and links
# pivot_test_main (tests/support) in place of GTest::gtest_main: a test that did not run fails.
set(PIVOT_TEST_SUPPORT_SOURCES ${PROJECT_SOURCE_DIR}/tests/sanitizer/LeakSuppressions.cpp CACHE INTERNAL "")

# One GoogleTest executable for every test .cpp file below DIR (but the subfolders named after
# EXCLUDE), linked against the libraries that follow DIR. SERIAL: its tests run while no other
# test runs (for tests that need the display's keyboard focus to themselves).
function(pivot_test_suite name dir)
  cmake_parse_arguments(PARSE_ARGV 2 suite "SERIAL" "" "EXCLUDE")
  pivot_sources_below(sources ${dir} EXCLUDE ${suite_EXCLUDE})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} ${PIVOT_TEST_SUPPORT_SOURCES})
  target_link_libraries(${name} PRIVATE ${suite_UNPARSED_ARGUMENTS} GTest::gtest GTest::gmock pivot_test_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # Tests find their data in the source tree.
  target_compile_definitions(${name} PRIVATE PIVOT_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  pivot_warnings(${name})
  include(GoogleTest)
  set(serial "")
  if(suite_SERIAL)
    set(serial RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "PIVOT_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data" ${serial})
endfunction()
