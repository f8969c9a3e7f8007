# Helpers shared by every subsystem folder.

# varnholt_library(NAME <target> [LIBS ...])
# A static library of every .cpp in the calling folder (not its subfolders).
function(varnholt_library)
  cmake_parse_arguments(A "" "NAME" "LIBS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND srcs ${A_SOURCES})
  if(NOT srcs)
    add_library(${A_NAME} INTERFACE)
    target_include_directories(${A_NAME} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${A_NAME} INTERFACE ${A_LIBS})
  else()
    add_library(${A_NAME} STATIC ${srcs})
    target_include_directories(${A_NAME} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
    target_compile_options(${A_NAME} PRIVATE ${VARNHOLT_FUZZ_COVERAGE})
  endif()
endfunction()

# varnholt_test(NAME <exe> LABELS <label>... [SANITIZE] SOURCES ... LIBS ...)
# One GoogleTest executable. SANITIZE marks it for the sanitizer build in CI;
# the sanitizer build builds and registers only those.
function(varnholt_test)
  cmake_parse_arguments(A "SANITIZE" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  if(NOT VARNHOLT_TESTS)
    return()
  endif()
  if(VARNHOLT_SANITIZE AND NOT A_SANITIZE)
    return()
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} varnholt_test_support GTest::gtest GTest::gmock)
  add_dependencies(${A_NAME} varnholt_resources)
  # GoogleTest's and gmock's headers cost most of a test file's compile, so in
  # batches they are compiled once per batch. The files of a suite must then
  # not define the same name twice, not even in an anonymous namespace.
  if(VARNHOLT_UNITY_TESTS)
    set_target_properties(${A_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 12)
    # A fixture in a file's anonymous namespace is no fault there, but g++
    # warns about it once the file is included into a batch.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${A_NAME} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
  set(labels ${A_LABELS})
  if(A_SANITIZE)
    list(APPEND labels sanitize)
    set_property(GLOBAL APPEND PROPERTY VARNHOLT_SANITIZE_TESTS ${A_NAME})
  endif()
  # The whole suite is one CTest test: state one test leaves behind for the
  # next only shows when they share a process. GTEST_SHUFFLE=1 and
  # GTEST_RANDOM_SEED in the environment shuffle it (scripts/test.sh sets them).
  add_test(NAME ${A_NAME} COMMAND ${A_NAME} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${A_NAME} PROPERTIES LABELS "${labels}" TIMEOUT 1500)
  if(NOT VARNHOLT_TEST_EACH_CASE)
    return()
  endif()
  # Discovered tests take one value per property (a list would be split into
  # property names). So the labels are joined (ctest -L takes a regular
  # expression: both "-L game" and "-L sanitize" find "game-sanitize"), and the
  # headless drivers and the source folder are set by the tests' own main in
  # tests/support rather than through ENVIRONMENT.
  string(REPLACE ";" "-" labels "${labels}")
  gtest_discover_tests(${A_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT ${A_TIMEOUT})
endfunction()

# varnholt_script_test(NAME <test> SCRIPT <file> LABEL <label> TIMEOUT <s>
#                      [OUT <path>] [COST <n>] [RUN_SERIAL] [TOOLS])
# A script that drives a real program (the game, a demo, a gallery), given
# the programs' folder and, with OUT, where below the build it saves what it
# shows. A tool it needs that is missing skips it (status 77). TOOLS: only in
# a build with the tools. Never in the sanitizer build, which runs no program
# whole. COST starts a long one early; RUN_SERIAL runs one that is paced in
# real time alone.
function(varnholt_script_test)
  cmake_parse_arguments(A "RUN_SERIAL;TOOLS" "NAME;SCRIPT;LABEL;TIMEOUT;OUT;COST" "" ${ARGN})
  if(NOT VARNHOLT_TESTS OR VARNHOLT_SANITIZE OR (A_TOOLS AND NOT VARNHOLT_TOOLS))
    return()
  endif()
  set(args ${CMAKE_BINARY_DIR}/bin)
  if(A_OUT)
    list(APPEND args ${CMAKE_BINARY_DIR}/${A_OUT})
  endif()
  add_test(NAME ${A_NAME} COMMAND bash ${CMAKE_SOURCE_DIR}/${A_SCRIPT} ${args})
  set_tests_properties(${A_NAME} PROPERTIES LABELS ${A_LABEL} TIMEOUT ${A_TIMEOUT} SKIP_RETURN_CODE 77)
  if(A_RUN_SERIAL)
    set_tests_properties(${A_NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(A_COST)
    set_tests_properties(${A_NAME} PROPERTIES COST ${A_COST})
  endif()
endfunction()

# varnholt_fuzz(NAME <exe> SOURCES ... LIBS ... [CORPUS <dir>])
# A libFuzzer target, built only in the fuzz build (clang). scripts/fuzz.sh runs
# each for a bounded time, starting from fuzz/corpus/<NAME> when it exists.
function(varnholt_fuzz)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT VARNHOLT_FUZZ)
    return()
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
  target_compile_options(${A_NAME} PRIVATE ${VARNHOLT_FUZZ_COVERAGE})
  target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY VARNHOLT_FUZZ_TARGETS ${A_NAME})
endfunction()

# varnholt_bench(NAME <exe> SOURCES ... LIBS ...)
function(varnholt_bench)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT VARNHOLT_BENCH)
    return()
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS} benchmark::benchmark)
  add_dependencies(${A_NAME} varnholt_resources)
endfunction()

# resources/ is mirrored beside the executables; generated assets are added to
# the same folder by targets that varnholt_resources depends on.
function(varnholt_resources_target)
  file(GLOB_RECURSE res CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*)
  set(stamp ${CMAKE_BINARY_DIR}/resources.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VARNHOLT_RESOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/resources ${VARNHOLT_RESOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${res}
    COMMENT "Copying resources")
  add_custom_target(varnholt_resources ALL DEPENDS ${stamp})
endfunction()

# varnholt_generated_resource(TARGET <name>): a target that writes into
# VARNHOLT_RESOURCE_DIR and must run before anything reads resources.
function(varnholt_generated_resource target)
  add_dependencies(varnholt_resources ${target})
endfunction()

function(varnholt_finish)
  get_property(san GLOBAL PROPERTY VARNHOLT_SANITIZE_TESTS)
  if(san)
    add_custom_target(sanitize_tests DEPENDS ${san})
  else()
    add_custom_target(sanitize_tests)
  endif()
  get_property(fz GLOBAL PROPERTY VARNHOLT_FUZZ_TARGETS)
  if(fz)
    add_custom_target(fuzz_targets DEPENDS ${fz})
  else()
    add_custom_target(fuzz_targets)
  endif()
endfunction()
