# Helpers that keep every source folder a library of its own.
#
#   zov_library(Name [DEPS lib...])      in a source folder: a static library of the
#                                        folder's .cpp files; the folder is its include root.
#   zov_test(FileStem LABELS l... [DEPS lib...] [ENV k=v...])
#                                        in a test folder: one GoogleTest program from
#                                        FileStem.cpp, registered with CTest under the labels.
#   zov_benchmark(FileStem [DEPS lib...])
#   zov_fuzz(FileStem [DEPS lib...])     libFuzzer target with seeds in corpus/FileStem.
#
# Instrumentation (ZOV_SANITIZE, ZOV_FUZZ, ZOV_TSAN) reaches every library, so one
# build of the libraries serves the tests and, under clang, the fuzz targets.
# Tests named in ZOV_THREAD_TESTS (Tests/CMakeLists.txt) get the label "threads".

set(ZOV_WARNINGS -Wall -Wextra)
if(ZOV_WERROR)
  list(APPEND ZOV_WARNINGS -Werror)
endif()

if(ZOV_TSAN)
  set(ZOV_SANITIZE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  set(ZOV_SANITIZE_LINK -fsanitize=thread)
elseif(ZOV_SANITIZE OR ZOV_FUZZ)
  set(ZOV_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  set(ZOV_SANITIZE_LINK -fsanitize=address,undefined)
  if(ZOV_FUZZ)
    # Coverage for libFuzzer without its main: the tests link the same objects and
    # take the no-op coverage hooks of the sanitizer runtime.
    list(PREPEND ZOV_SANITIZE_FLAGS -fsanitize=fuzzer-no-link)
  endif()
else()
  set(ZOV_SANITIZE_FLAGS)
  set(ZOV_SANITIZE_LINK)
endif()

# ThreadSanitizer reads its suppressions (third-party code only) from the test environment.
if(ZOV_TSAN)
  set(ZOV_TEST_ENV "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/Tests/ThreadSanitizer.supp:second_deadlock_stack=1")
else()
  set(ZOV_TEST_ENV)
endif()

function(zov_apply_flags target)
  target_compile_options(${target} PRIVATE ${ZOV_WARNINGS} ${ZOV_SANITIZE_FLAGS})
  target_link_options(${target} PRIVATE ${ZOV_SANITIZE_LINK})
  target_compile_definitions(${target} PRIVATE _FILE_OFFSET_BITS=64)
endfunction()

function(zov_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    # Header-only so far: still a target, so the link lists stay as they will be.
    add_library(${name} INTERFACE ${headers})
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_PRIVATE_DEPS})
    target_compile_options(${name} INTERFACE ${ZOV_SANITIZE_FLAGS})
    target_link_options(${name} INTERFACE ${ZOV_SANITIZE_LINK})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  # Sanitizer instrumentation must reach everything that links the library.
  target_compile_options(${name} PRIVATE ${ZOV_WARNINGS})
  target_compile_options(${name} PUBLIC ${ZOV_SANITIZE_FLAGS})
  target_link_options(${name} INTERFACE ${ZOV_SANITIZE_LINK})
  target_compile_definitions(${name} PRIVATE _FILE_OFFSET_BITS=64)
endfunction()

function(zov_test stem)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;DEPS;ENV" ${ARGN})
  if(NOT ARG_LABELS)
    message(FATAL_ERROR "zov_test(${stem}) needs LABELS")
  endif()
  add_executable(${stem} ${stem}.cpp)
  zov_apply_flags(${stem})
  target_link_libraries(${stem} PRIVATE ${ARG_DEPS} TestSupport GTest::gtest GTest::gmock GTest::gtest_main)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_precompile_headers(${stem} REUSE_FROM TestSupport)
  endif()
  add_test(NAME ${stem} COMMAND ${stem} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(stem IN_LIST ZOV_THREAD_TESTS)
    list(APPEND ARG_LABELS threads)
    add_dependencies(zov_thread_tests ${stem})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set(env ZOV_SOURCE_DIR=${PROJECT_SOURCE_DIR} ZOV_TEST_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR} ZOV_HEADLESS=1
    ${ZOV_TEST_ENV} ${ARG_ENV})
  set_tests_properties(${stem} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${env}")
endfunction()

function(zov_benchmark stem)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${stem} ${stem}.cpp)
  zov_apply_flags(${stem})
  target_link_libraries(${stem} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

function(zov_fuzz stem)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${stem} ${stem}.cpp)
  zov_apply_flags(${stem})
  target_compile_options(${stem} PRIVATE -fsanitize=fuzzer)
  target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${stem} PRIVATE ${ARG_DEPS})
  add_dependencies(zov_fuzzers ${stem})
endfunction()
