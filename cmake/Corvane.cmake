include(GoogleTest)
# Helpers shared by every folder's CMakeLists.txt.

# A static library from every .cpp file of the current folder.
function(corvane_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# One GoogleTest executable from every .cpp file of the current folder, registered with CTest.
function(corvane_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    CORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CORVANE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# add_subdirectory for every immediate subfolder that has a CMakeLists.txt.
function(corvane_subfolders)
  file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()

# A libFuzzer target from every .cpp file of the current folder (only with CORVANE_FUZZ, built by clang).
function(corvane_fuzzer name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  # A deferred call expands its arguments late, so the name is spelled into the code now.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL corvane_default_fuzz_test [[${name}]])")
endfunction()

# Runs a fuzzer for a bounded time under CTest, unless its folder registered its own test of that
# name. Seeds come from the folder's corpus/ or seeds/; libFuzzer writes into a copy of them.
function(corvane_default_fuzz_test name)
  if(TEST ${name})
    return()
  endif()
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  foreach(seeds corpus seeds)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${seeds})
      file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/${seeds}/ DESTINATION ${corpus})
    endif()
  endforeach()
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${CORVANE_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 ${corpus})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

set(CORVANE_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzz target runs under CTest")

# A benchmark executable from every .cpp file of the current folder.
function(corvane_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
