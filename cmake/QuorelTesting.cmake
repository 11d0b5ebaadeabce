# GoogleTest for both builds and one helper to declare a test program.
#
#   quorel_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib... [NO_WIN32] [NO_MAIN]
#                   [VECTOR_LEVELS level...])
#
# VECTOR_LEVELS runs the program once more for each named level with
# QUOREL_VECTOR_LEVEL set to it (dsp/cpu_dispatch.h), so the lower copies of
# the kernels are tested on a processor that has wider ones; those tests are
# named <level>.<test> natively and <name>_<level> in the win32 build.
#
# Natively every test case becomes its own CTest test (listed right after the
# build); in the win32 build each program is one CTest test that runs
# under Wine through CMAKE_CROSSCOMPILING_EMULATOR.

if(BUILD_TESTING)
  if(CMAKE_CROSSCOMPILING)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    if(NOT TARGET GTest::gtest_main)
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
  else()
    find_package(GTest REQUIRED)
    include(GoogleTest)
  endif()
endif()

function(quorel_add_test)
  cmake_parse_arguments(T "NO_WIN32;NO_MAIN" "NAME" "SOURCES;LIBS;VECTOR_LEVELS" ${ARGN})
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(T_NO_WIN32 AND CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_NO_MAIN)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest_main)
  endif()
  target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED wineprefix)
    foreach(level ${T_VECTOR_LEVELS})
      add_test(NAME ${T_NAME}_${level} COMMAND ${T_NAME})
      set_tests_properties(${T_NAME}_${level} PROPERTIES FIXTURES_REQUIRED wineprefix
                           ENVIRONMENT "QUOREL_VECTOR_LEVEL=${level}")
    endforeach()
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES ENVIRONMENT "QUOREL_BIN=${CMAKE_BINARY_DIR}/bin")
    foreach(level ${T_VECTOR_LEVELS})
      gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES TEST_PREFIX "${level}."
                           PROPERTIES ENVIRONMENT "QUOREL_BIN=${CMAKE_BINARY_DIR}/bin;QUOREL_VECTOR_LEVEL=${level}")
    endforeach()
  endif()
endfunction()

# The win32 tests share one Wine prefix under the build folder, made once
# by a setup fixture before any of them runs.
if(BUILD_TESTING AND CMAKE_CROSSCOMPILING)
  add_test(NAME wineprefix_setup
           COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-prefix.sh ${CMAKE_BINARY_DIR}/wineprefix)
  set_tests_properties(wineprefix_setup PROPERTIES FIXTURES_SETUP wineprefix)
endif()
